#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rb::fuzz {

// A broken invariant is a finding like a crash: libFuzzer saves the input that led here.
[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  __builtin_trap();
}

inline void require(bool ok, std::string_view what) {
  if (!ok) fail(what);
}

} // namespace rb::fuzz
