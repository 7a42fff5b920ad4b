/*
 * Turns the argument list into an Options value or an error message, and supplies the usage text.
 * The parser walks the arguments once, taking an option's value from the argument after it, and
 * returns at the first malformed one. Conflicts between options are judged after the walk, so the
 * order in which they were typed does not matter. The options may be partly filled when an error
 * is set, so a caller has to look at the error first.
 */
#include "app/command_line.h"

#include "platform/backends/gl/render_scale.h"

#include <charconv>

namespace rb::app {

namespace {
// A frame larger than this per side is more than any display shows, and its read-back alone
// would take a quarter of a gigabyte.
constexpr std::uint64_t kMinSide = 16;
constexpr std::uint64_t kMaxSide = 8192;
constexpr std::uint64_t kMaxAdvertGap = 86400; // (s) a day: beyond it no advert would ever show

// Accepts plain decimal digits only: from_chars takes no leading space or plus sign, and no minus
// for an unsigned type. The end check rejects "12x", but out already holds 12 by then, so callers
// must not use out after a false return. A number too large for 64 bits fails through ec.
bool parseUnsigned(const std::string& s, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is
// not a number. w and h are written only on success.
bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  std::uint64_t a = 0, b = 0;
  if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
  // Checked while the values are still 64 bits wide, so the casts to int below cannot overflow.
  if (a < kMinSide || b < kMinSide || a > kMaxSide || b > kMaxSide) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
} // namespace

// The limits and defaults in this text (16, 8192, 120, 86400, 60) are typed out by hand, as they
// are in the error messages below; a changed constant or Options default needs its text changed
// too.
std::string usage() {
  return "usage: roadbrawl [--headless [--script FILE]] [--data-dir DIR] [--seed N] [--fresh]\n"
         "                 [--scene splash|game|widgets|effects] [--offscreen] [--size WxH] [--quiet]\n"
         "                 [--screenshot FILE] [--frames N] [--debug-keys] [--record FILE]\n"
         "                 [--advert-gap SECONDS] [--render-scale auto|0.5..1]\n"
         "       roadbrawl --replay FILE [--headless] [--quiet]\n"
         "Without --headless the game opens a window; --offscreen draws without one.\n"
         "--size WxH is 16 to 8192 pixels a side. --screenshot FILE writes frame N (--frames, 120 by\n"
         "default) and quits; --frames N alone plays\n"
         "N frames in the window and quits.\n"
         "--debug-keys adds test keys to the game scene: M shows the main menu, S the garage.\n"
         "--record FILE writes the run's inputs (a scenario, the demo or play in the window) with a\n"
         "state hash every second; --replay FILE plays such a file back headless, as fast as it can,\n"
         "on a store of its own, and says at which second it first differs (exit 1) or that every\n"
         "hash matched (exit 0). A replay plays only on the build that recorded it.\n"
         "--advert-gap SECONDS (0 to 86400, 60 by default) is the least real time the window's own\n"
         "adverts leave between the end of one full-screen advert and the next; one asked for sooner\n"
         "is not ready. Rewarded videos are not held back.\n"
         "--render-scale draws the 3D scene at 0.5 to 1 of the window's size (the UI always at full\n"
         "size), or with auto (the default) smaller while frames come late; it overrides the stored\n"
         "setting RENDER_SCALE (0 auto, 50 to 100 percent).\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  std::optional<std::string> notWithReplay; // the first option that a replay takes from its file
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only options reach this test, because value() moves i past their arguments. With "--seed 5
    // --replay run" it keeps "--seed", which the check after the loop then names.
    if (a != "--replay" && a != "--headless" && a != "--quiet" && a != "--help" && a != "-h" && !notWithReplay) {
      notWithReplay = a;
    }
    // Advances i, so the loop's own increment then lands on the next option. The reference a stays
    // bound to the option's own element and still names it in messages. The next argument is taken
    // whatever it looks like, even if it starts with dashes.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      const std::string* v = value("a file");
      if (!v) return r;
      o.script = *v;
    } else if (a == "--data-dir") {
      const std::string* v = value("a directory");
      if (!v) return r;
      // An empty argument is still an argument, so value() accepts it and it has to be refused
      // here.
      if (v->empty()) {
        r.error = "--data-dir needs a directory";
        return r;
      }
      o.dataDir = *v;
    } else if (a == "--seed") {
      const std::string* v = value("a number");
      if (!v) return r;
      if (!parseUnsigned(*v, o.seed)) {
        r.error = "--seed needs a whole number, got '" + *v + "'";
        return r;
      }
    } else if (a == "--fresh") {
      o.fresh = true;
    } else if (a == "--scene") {
      const std::string* v = value("a scene name");
      if (!v) return r;
      o.scene = *v;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--size") {
      const std::string* v = value("WxH");
      if (!v) return r;
      if (!parseSize(*v, o.width, o.height)) {
        r.error = "--size needs WIDTHxHEIGHT (16 to 8192 each), got '" + *v + "'";
        return r;
      }
    } else if (a == "--screenshot") {
      const std::string* v = value("a file name");
      if (!v) return r;
      o.screenshot = *v;
    } else if (a == "--frames") {
      const std::string* v = value("a number of frames");
      if (!v) return r;
      std::uint64_t n = 0;
      // The upper bound also keeps the cast to int in range.
      if (!parseUnsigned(*v, n) || n < 1 || n > 1000000) {
        r.error = "--frames needs a whole number from 1 to 1000000, got '" + *v + "'";
        return r;
      }
      o.frames = static_cast<int>(n);
      // Tells an explicit --frames 120 from the default of 120, which the number alone cannot.
      o.framesGiven = true;
    } else if (a == "--debug-keys") {
      o.debugKeys = true;
    } else if (a == "--record" || a == "--replay") {
      const std::string* v = value("a file");
      if (!v) return r;
      if (v->empty()) {
        r.error = a + " needs a file";
        return r;
      }
      (a == "--record" ? o.record : o.replay) = *v;
    } else if (a == "--advert-gap") {
      const std::string* v = value("a number of seconds");
      if (!v) return r;
      std::uint64_t seconds = 0;
      if (!parseUnsigned(*v, seconds) || seconds > kMaxAdvertGap) {
        r.error = "--advert-gap needs a whole number of seconds from 0 to 86400, got '" + *v + "'";
        return r;
      }
      o.advertGap = static_cast<double>(seconds);
    } else if (a == "--render-scale") {
      const std::string* v = value("auto or a scale from 0.5 to 1");
      if (!v) return r;
      o.renderScale = gl::render_scale::parse(*v);
      // An empty result means the text was no valid scale. When the option is absent renderScale
      // is empty too, but then without an error.
      if (!o.renderScale) {
        r.error = "--render-scale needs auto or a scale from 0.5 to 1 (in hundredths), got '" + *v + "'";
        return r;
      }
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after a help option, so a later unknown option still ends in an error.
      o.help = true;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // The first conflict that applies gives the message. The gap is compared with its default rather
  // than noted as given, so "--advert-gap 60 --record run" passes. A screenshot is accepted with
  // --headless as long as --offscreen is there too.
  if (o.replay && notWithReplay)
    r.error = "--replay plays its file as it was recorded: " + *notWithReplay + " cannot be given with it";
  else if (o.record && o.advertGap != Options{}.advertGap)
    r.error = "--advert-gap cannot be given with --record: a replay shows the window's adverts at their usual gap";
  else if (o.script && !o.headless) r.error = "--script needs --headless";
  else if (o.screenshot && o.script)
    r.error = "--screenshot is for a run without a script; a script takes screenshots with its 'screenshot' command";
  else if (o.screenshot && o.headless && !o.offscreen) r.error = "--screenshot needs a window or --offscreen";
  return r;
}

} // namespace rb::app
