#pragma once

#include <iosfwd>
#include <string>

namespace rb::harness {
class ScenarioRunner;
}

namespace rb::tables {

// "A-B" or "A" as a range of whole numbers, lo <= hi.
bool parseRange(const std::string& text, int& lo, int& hi);

// Plays `text` as a scenario script on `runner`; false, with what went wrong in `error` (the
// runner's own messages, gathered from `messages`), when it does not parse or an expectation fails.
bool playScript(harness::ScenarioRunner& runner, const std::string& name, const std::string& text,
                const std::ostringstream& messages, std::string& error);

} // namespace rb::tables
