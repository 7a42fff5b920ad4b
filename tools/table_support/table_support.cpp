/*
 * Helpers that read a number range from text and run a scenario script given as text.
 */
#include "table_support.h"

#include "harness/scenario_runner.h"
#include "harness/scenario_script.h"

#include <charconv>
#include <sstream>
#include <system_error>
#include <variant>

namespace rb::tables {

// "3-7" gives 3 and 7, "5" gives 5 twice. "-3" fails because the part before the dash is empty,
// and "7-3" fails on order with lo and hi already written, so use them only on true.
bool parseRange(const std::string& text, int& lo, int& hi) {
  const auto dash = text.find('-');
  const std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
  auto whole = [](const std::string& s, int& n) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size();
  };
  return whole(a, lo) && whole(b, hi) && lo <= hi;
}

bool playScript(harness::ScenarioRunner& runner, const std::string& name, const std::string& text,
                const std::ostringstream& messages, std::string& error) {
  auto script = harness::parseScript(name, text);
  if (const auto* fault = std::get_if<harness::ScriptError>(&script)) {
    error = name + ":" + std::to_string(fault->line) + ": " + fault->what;
    return false;
  }
  // `messages` must be the stream the runner writes to, or `error` lacks its account.
  if (runner.run(std::get<harness::Script>(script)) != 0) {
    error = messages.str();
    return false;
  }
  return true;
}

} // namespace rb::tables
