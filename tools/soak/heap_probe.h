#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rb::soak {

// Bytes of heap in use, from the C library's allocator (glibc's mallinfo2); none where that figure
// means nothing. Under AddressSanitizer the allocator is the sanitizer's: it keeps freed blocks in
// quarantine and does not report through the C library, so the soak does not measure there.
std::optional<std::size_t> heapInUse();

// Whether heapInUse() measures in this process: the build allows it and a block allocated for the
// test shows up in the figure.
bool heapMeasured();
// Why it does not, for the run's report; empty when it does.
std::string heapUnmeasuredReason();

} // namespace rb::soak
