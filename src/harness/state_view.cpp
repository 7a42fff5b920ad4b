/*
 * Answers reads by path and writes the state as JSON, both through the table of state paths. It
 * keeps nothing but the world, so each call sees the state of that moment.
 */
#include "harness/state_view.h"

#include "game_base/app_constants.h"
#include "platform/engine/world.h"

#include <cstdio>

namespace rb::harness {

namespace {

std::string jsonEscape(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative control characters and
  // pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  return out + "\"";
}

std::string jsonValue(const StateValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return jsonEscape(*s);
  return formatValue(v);
}

} // namespace

std::optional<StateValue> StateView::read(const std::string& path) const {
  const StatePath* found = findStatePath(path);
  if (!found) return std::nullopt;
  // For "prefs.abc" the reader gets "abc"; a fixed path hands over an empty rest.
  return found->read(world_, found->kind == StatePath::Kind::Family ? path.substr(found->name.size()) : std::string());
}

std::string StateView::dumpJson() const {
  std::string out = "{";
  bool first = true;
  auto field = [&](const std::string& key, const std::string& json) {
    if (!first) out += ",";
    first = false;
    out += jsonEscape(key) + ":" + json;
  };
  for (const StatePath& path : statePaths()) {
    // Families are left out because they need a name to read; the stored keys worth dumping are
    // listed by hand below.
    if (path.kind != StatePath::Kind::Fixed) continue;
    if (auto v = path.read(world_, {})) field(path.name, jsonValue(*v));
  }
  std::string prefs = "{";
  bool firstPref = true;
  auto pref = [&](const std::string& key) {
    if (!firstPref) prefs += ",";
    firstPref = false;
    prefs += jsonEscape(key) + ":" + std::to_string(world_.store().getInt(key));
  };
  for (const char* k :
       {AppConstants::IS_FIRST_TIME, AppConstants::INTERSTITIAL_AD, AppConstants::LEVEL, AppConstants::LEVEL_STARS,
        AppConstants::TOTAL_STARS, AppConstants::TOTAL_SCORE, AppConstants::LEVEL_SCORE}) {
    pref(k);
  }
  // Cars start at 2 and levels at 1; both upper bounds are included, giving 20 and 10 keys.
  for (int car = 2; car <= 21; ++car) pref(AppConstants::carKey(car));
  for (int level = 1; level <= 10; ++level) pref(AppConstants::levelStarsKey(level));
  field("prefs", prefs + "}");
  return out + "}";
}

} // namespace rb::harness
