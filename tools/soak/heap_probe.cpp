#include "heap_probe.h"

// First, for __GLIBC__.
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RB_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RB_SOAK_ASAN 1
#endif

#if !defined(RB_SOAK_ASAN) && defined(__GLIBC__) && __has_include(<malloc.h>)
#include <malloc.h>
// mallinfo2 came with glibc 2.33.
#if __GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33)
#define RB_SOAK_MALLINFO 1
#endif
#endif

namespace rb::soak {

namespace {

#ifdef RB_SOAK_MALLINFO
std::size_t mallinfoInUse() {
  const struct mallinfo2 info = mallinfo2();
  // Small blocks and blocks mapped on their own, both in use.
  return info.uordblks + info.hblkhd;
}

// Keeps the probe's block from being optimised away with its free.
void* volatile probeBlock = nullptr;

// An allocator put in front of glibc's (a preloaded one, or a sanitizer's) leaves mallinfo2
// reporting an arena it does not use: a block allocated now must show up in the figure.
bool blockShowsUp() {
  constexpr std::size_t kProbe = 4u << 20;
  const std::size_t before = mallinfoInUse();
  probeBlock = std::malloc(kProbe);
  if (!probeBlock) return false;
  static_cast<char*>(probeBlock)[0] = 1;
  const std::size_t during = mallinfoInUse();
  std::free(probeBlock);
  probeBlock = nullptr;
  return during >= before + kProbe;
}
#endif

struct Verdict {
  bool measured = false;
  std::string reason;
};

const Verdict& verdict() {
  static const Verdict v = [] {
#if defined(RB_SOAK_ASAN)
    return Verdict{false, "AddressSanitizer build: its allocator's figures say nothing about growth"};
#elif !defined(RB_SOAK_MALLINFO)
    return Verdict{false, "no mallinfo2 in this C library"};
#else
    if (!blockShowsUp()) return Verdict{false, "mallinfo2 does not see the allocator in use (a preloaded one?)"};
    return Verdict{true, {}};
#endif
  }();
  return v;
}

} // namespace

bool heapMeasured() { return verdict().measured; }

std::string heapUnmeasuredReason() { return verdict().reason; }

std::optional<std::size_t> heapInUse() {
#ifdef RB_SOAK_MALLINFO
  if (heapMeasured()) return mallinfoInUse();
#endif
  return std::nullopt;
}

} // namespace rb::soak
