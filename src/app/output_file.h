#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rb::app {

// Why `target` may not be written by a run whose store is `store`: it is the store or one of the
// files that belong with it (its -wal, -shm and -journal files and any lock file beside it). The
// comparison is made on resolved paths, so a relative path, a symlink or a hard link to one of them
// is caught too. Empty when the target is free to write.
std::optional<std::string> refusedOutput(const std::filesystem::path& target, const std::filesystem::path& store);

// An output written in full before it replaces what was there: the writer fills temporary(), a
// new file beside the target, and commit() renames it over the target. Until then the target keeps
// its old content; an output never committed leaves no trace (a crash leaves the temporary).
class ReplacingFile {
public:
  explicit ReplacingFile(std::filesystem::path target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  // False, with `error` naming the target, when the rename fails; the temporary is then removed.
  bool commit(std::string& error);

private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool committed_ = false;
};

} // namespace rb::app
