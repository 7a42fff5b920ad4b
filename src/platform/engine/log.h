#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The debug log. Every line is kept so that scenario expectations can search what was written;
// echoing to standard error is optional (a quiet run keeps the lines but prints nothing).
class Log {
public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  void setEcho(bool echo) { echo_ = echo; }
  // Every line written from now on goes to `other` as well (null stops it), so that a log made
  // before the game's own reaches it as things happen. `other` must outlive the forwarding.
  void forwardTo(Log* other) { forward_ = other; }
  const std::vector<LogLine>& lines() const { return lines_; }
  std::size_t countContaining(std::string_view needle) const;
  bool contains(std::string_view needle) const { return countContaining(needle) > 0; }

private:
  std::vector<LogLine> lines_;
  bool echo_ = false;
  Log* forward_ = nullptr;
};

} // namespace rb::engine
