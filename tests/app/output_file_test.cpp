#include "app/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rb::app {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A data directory with a store, its companions and a lock, and a directory for outputs beside it.
struct Dirs {
  fs::path root = fs::path(testing::TempDir()) / "output_file_test";
  fs::path data = root / "data";
  fs::path out = root / "out";
  fs::path store = data / "progress.db";
  Dirs() {
    fs::remove_all(root);
    fs::create_directories(data);
    fs::create_directories(out);
    for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm", "roadbrawl.lock"}) {
      std::ofstream(data / name) << "kept";
    }
  }
  ~Dirs() { fs::remove_all(root); }
};

TEST(OutputFiles, TheStoreAndItsFilesAreRefusedHoweverTheyAreNamed) {
  Dirs d;
  fs::create_symlink(d.store, d.out / "link.rbr");
  fs::create_symlink(d.data, d.out / "datalink");
  fs::create_hard_link(d.store, d.out / "hard.rbr");
  struct Case {
    fs::path target;
    bool refused;
  };
  const fs::path cwd = fs::current_path();
  fs::current_path(d.out);
  const Case cases[] = {
      {d.store, true},
      {d.data / "progress.db-wal", true},
      {d.data / "progress.db-shm", true},
      {d.data / "progress.db-journal", true}, // not there yet, and still the store's
      {d.data / "roadbrawl.lock", true},
      {d.data / "progress.db.lock", true},
      {d.data / "sub" / ".." / "progress.db", true},
      {"../data/progress.db", true},   // relative to the working directory
      {d.out / "link.rbr", true},      // a symlink to the store
      {d.out / "datalink" / "progress.db-wal", true},
      {d.out / "hard.rbr", true},      // the same file under another name
      {d.data / "progress.png", false},
      {d.data / "run.rbr", false},
      {d.out / "progress.db", false},  // a file of that name elsewhere
      {"shot.png", false},
  };
  for (const Case& c : cases) {
    auto why = refusedOutput(c.target, d.store);
    EXPECT_EQ(why.has_value(), c.refused) << c.target << ": " << why.value_or("");
    if (why) {
      EXPECT_NE(why->find(c.target.string()), std::string::npos) << *why;
    }
  }
  fs::current_path(cwd);
}

TEST(OutputFiles, TheTargetIsReplacedOnlyWhenTheNewFileIsComplete) {
  Dirs d;
  const fs::path target = d.out / "run.rbr";
  std::ofstream(target) << "old";
  {
    ReplacingFile f(target);
    EXPECT_EQ(f.temporary().parent_path(), target.parent_path());
    std::ofstream(f.temporary()) << "half";
    EXPECT_EQ(contents(target), "old") << "written over before it was complete";
  } // never committed
  EXPECT_EQ(contents(target), "old");
  EXPECT_FALSE(fs::exists(d.out / "run.rbr.partial")) << "an abandoned output leaves its temporary behind";

  // A leftover temporary that links to the store is removed, not written through.
  fs::create_symlink(d.store, d.out / "run.rbr.partial");
  {
    ReplacingFile f(target);
    std::ofstream(f.temporary()) << "new";
    std::string error;
    ASSERT_TRUE(f.commit(error)) << error;
  }
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(contents(d.store), "kept");
  EXPECT_FALSE(fs::exists(d.out / "run.rbr.partial"));

  // A directory in the target's place cannot be replaced: said, and the directory stays.
  fs::create_directory(d.out / "shots");
  ReplacingFile f(d.out / "shots");
  std::ofstream(f.temporary()) << "png";
  std::string error;
  EXPECT_FALSE(f.commit(error));
  EXPECT_NE(error.find((d.out / "shots").string() + ": cannot be replaced"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(d.out / "shots"));
}

} // namespace
} // namespace rb::app
