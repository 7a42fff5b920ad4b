/*
 * Stores each line, prints it when echo is on, then hands it to the forward log, which applies its
 * own echo setting.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace rb::engine {

namespace {
const char* prefix(LogLevel level) {
  switch (level) {
  case LogLevel::Info: return "info";
  case LogLevel::Warning: return "warning";
  case LogLevel::Error: return "error";
  }
  return "?";
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (echo_) {
    // The view need not end in a null character, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (forward_ != nullptr) forward_->write(level, text);
}

// Counts lines, not occurrences: a line holding the needle twice adds one.
std::size_t Log::countContaining(std::string_view needle) const {
  std::size_t n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

} // namespace rb::engine
