/*
 * Makes the two strings that tie a recording to a program and its data. For the program it walks
 * the note segments of the loaded executable and, finding no id there, hashes the file on disk;
 * the answer is computed once per process. For the data it lists the folder, sorts the paths and
 * folds a hash of each file into one. hashFile does the reading for both.
 */
#include "harness/replay_identity.h"

#include "harness/replay_hash.h"

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace rb::harness {

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The notes of one PT_NOTE segment, walked within its bounds.
std::string buildIdInNotes(const unsigned char* notes, std::size_t size) {
  std::size_t at = 0;
  while (at + sizeof(ElfW(Nhdr)) <= size) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes + at, sizeof header);
    std::size_t nameAt = at + sizeof header;
    // Name and descriptor are each padded to four bytes. For a first note with the name "GNU" and
    // a 20-byte id, the name is at 12, the descriptor at 16 and the next note at 36.
    std::size_t descAt = nameAt + align4(header.n_namesz);
    std::size_t next = descAt + align4(header.n_descsz);
    // A note that claims to reach past the segment ends the search, as if there were no id.
    if (descAt > size || next > size || descAt + header.n_descsz > size) return {};
    // The name size of 4 counts the terminating zero, which the comparison covers too.
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + nameAt, "GNU", 4) == 0 &&
        header.n_descsz > 0) {
      return hex(notes + descAt, header.n_descsz);
    }
    at = next;
  }
  return {};
}

// dl_iterate_phdr reports the executable first; its name is empty.
int findInExecutable(dl_phdr_info* info, std::size_t, void* data) {
  auto& found = *static_cast<std::string*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    // Segment addresses are relative to where the executable was loaded.
    const auto* notes = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
    found = buildIdInNotes(notes, segment.p_memsz);
    if (!found.empty()) break;
  }
  // A nonzero result stops the iteration, so the shared libraries' ids are not looked at.
  return 1;
}

bool hashFile(const std::filesystem::path& file, StateHasher& h) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(1 << 16);
  // The last read usually falls short and fails, yet its bytes still count: a file of 70000 bytes
  // gives 65536, then 4464.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    h.bytes(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Tells the end of the file from a read error.
  return in.eof();
}

// For a build linked without a build id.
std::string executableHash() {
  StateHasher h;
  if (!hashFile("/proc/self/exe", h)) return {};
  return hashText(h.value());
}

std::string computeIdentity() {
  std::string id;
  dl_iterate_phdr(findInExecutable, &id);
  if (!id.empty()) return "gnu:" + id;
  std::string file = executableHash();
  if (!file.empty()) return "exe:" + file;
  return "unknown";
}

} // namespace

std::string dataIdentity(const std::filesystem::path& assetRoot) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(assetRoot, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(assetRoot));
  }
  if (ec) return "none";
  // Directory iteration has no fixed order; unsorted, the same data could hash differently on two
  // machines.
  std::sort(files.begin(), files.end());
  StateHasher h;
  for (const auto& f : files) {
    h.text(f.generic_string());
    // A hasher per file gives the outer hash one number for each, so bytes moved from one file to
    // its neighbour change both numbers.
    StateHasher content;
    if (!hashFile(assetRoot / f, content)) return "none";
    h.u64(content.value());
  }
  return hashText(h.value());
}

const std::string& buildIdentity() {
  static const std::string id = computeIdentity();
  return id;
}

} // namespace rb::harness
