#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::fuzz {

// One input of the store fuzz target: the database file, then optionally this mark and the bytes
// of its -wal file, then optionally the mark again and the bytes of its -journal file. An empty
// -wal or -journal part stands for no such file, so that a -journal can come without a -wal.
inline constexpr std::string_view kStorePartMark = "\n--rb-fuzz-part--\n";

struct StoreFiles {
  std::string db;
  std::optional<std::string> wal, journal;
};

inline StoreFiles splitStoreInput(std::string_view input) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = parts.size() < 2 ? input.find(kStorePartMark) : std::string_view::npos;
    parts.emplace_back(input.substr(0, at));
    if (at == std::string_view::npos) break;
    input.remove_prefix(at + kStorePartMark.size());
  }
  StoreFiles files{parts[0], {}, {}};
  if (parts.size() > 1) files.wal = parts[1];
  if (parts.size() > 2) files.journal = parts[2];
  return files;
}

inline std::string joinStoreInput(const StoreFiles& files) {
  std::string input = files.db;
  if (files.wal || files.journal) input += std::string(kStorePartMark) + files.wal.value_or("");
  if (files.journal) input += std::string(kStorePartMark) + *files.journal;
  return input;
}

} // namespace rb::fuzz
