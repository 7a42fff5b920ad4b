// roadbrawl_soak: plays the game headless for a long time at random and stops at the first frame
// after which something that must always hold does not.

#include "harness/replay_player.h"
#include "soak_run.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The default of 40 levels named in this text is set in main, so the two change together.
constexpr const char* kUsage =
    "usage: roadbrawl_soak [--seed N] [--levels N] [--sessions N] [--record FILE] [--verbose]\n"
    "                      [--tolerate RULE]...\n"
    "       roadbrawl_soak --replay FILE\n"
    "Plays sessions of the game back to back, headless, every choice drawn from the seed (default 1),\n"
    "until N levels have ended or N sessions were played (default: 40 levels), and checks the game\n"
    "after every frame. Exits 0 when every rule held; 1 at the first broken rule, naming the seed, the\n"
    "session, the frame, the rule and the values; 2 when the command line or the game is faulty.\n"
    "--record FILE records each session over the last: after a broken rule it holds that session,\n"
    "which --replay FILE plays back on this same build and checks against its state hashes.\n"
    "--tolerate RULE counts the breaks of a rule known to break instead of stopping at the first;\n"
    "the other rules are still checked. --verbose prints a line for every level and session.\n";

// The whole text must be the number: "12x" stops at the x and is refused, as are an empty text, a
// leading space and a value too large for T.
template <class T>
bool number(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Walks the rules by casting 0 to kRuleCount - 1, which works only while Rule's values run from 0
// without gaps and kRuleCount matches them.
std::string ruleIds() {
  std::string all;
  for (std::size_t i = 0; i < rb::soak::kRuleCount; ++i) {
    all += (all.empty() ? "" : ", ") + std::string(rb::soak::idOf(static_cast<rb::soak::Rule>(i)));
  }
  return all;
}

// Hands back exit code 2 for main to return, so that a faulty command line is told apart from a
// broken rule, which exits with 1.
int fail(const std::string& what) {
  std::cerr << "roadbrawl_soak: " << what << "\n" << kUsage;
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  rb::soak::SoakOptions o;
  std::optional<std::string> replay;
  bool limited = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (a != "--seed" && a != "--levels" && a != "--sessions" && a != "--record" && a != "--replay" &&
        a != "--tolerate") {
      return fail("unknown option " + a);
    }
    // The options that get this far take a value. Stepping i past it keeps the loop from reading
    // the value as an option of its own.
    if (i + 1 >= args.size()) return fail(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--record") {
      o.record = v;
    } else if (a == "--tolerate") {
      const std::optional<rb::soak::Rule> rule = rb::soak::ruleWithId(v);
      if (!rule) return fail("--tolerate: no rule " + v + "; the rules: " + ruleIds());
      o.tolerate.push_back(*rule);
    } else if (a == "--replay") {
      replay = v;
    } else if (a == "--seed") {
      if (!number(v, o.seed)) return fail("--seed takes a whole number from 0, not " + v);
    } else {
      int n = 0;
      if (!number(v, n) || n < 1) return fail(a + " takes a whole number from 1, not " + v);
      (a == "--levels" ? o.levels : o.sessions) = n;
      limited = true;
    }
  }
  if (replay) {
    // "--replay FILE" makes exactly two arguments, so a third, such as --verbose, is refused here
    // whichever side of it it stands on.
    if (args.size() != 2) return fail("--replay takes nothing else: the file holds the session");
    return rb::harness::runReplayFile(*replay, false, std::cout, std::cerr);
  }
  // Applies only when neither limit was given: with "--sessions 3" alone, o.levels keeps the value
  // SoakOptions starts with.
  if (!limited) o.levels = 40;
  rb::soak::SoakRun run(o, std::cout, std::cerr);
  return run.run();
}
