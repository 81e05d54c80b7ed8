// One game per data folder: the folder lock keeps a second holder out, in the same process or
// another, says who holds it, and is free again once its holder ends, however it ends.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings/folder_lock.h"
#include "tests/settings/in_child.h"
#include "tests/settings/temp_dir.h"

namespace gp {
namespace {

using test::TempDir;
using Status = DataFolderLock::Status;

TEST(DataFolderLock, ASecondHolderIsRefusedAndToldWhoHoldsIt) {
  TempDir dir;
  const std::string data = dir.file("data");  // made by the lock
  Status status;
  std::string why;
  auto first = DataFolderLock::acquire(data, status, why);
  ASSERT_TRUE(first) << why;
  EXPECT_EQ(status, Status::Held);
  EXPECT_TRUE(DataFolderLock::inUse(data));

  auto second = DataFolderLock::acquire(data, status, why);
  EXPECT_FALSE(second);
  EXPECT_EQ(status, Status::InUse);
  EXPECT_EQ(why, "used by another glidepath (process " + std::to_string(getpid()) + ")");
  std::string holder;
  EXPECT_TRUE(DataFolderLock::inUse(data, &holder));
  EXPECT_EQ(holder, why);
  EXPECT_TRUE(DataFolderLock::inUse(data)) << "asking does not take the lock";

  first.reset();
  EXPECT_FALSE(DataFolderLock::inUse(data));
  EXPECT_TRUE(DataFolderLock::acquire(data, status, why)) << why;
}

TEST(DataFolderLock, IsFreeAgainWhenItsHolderIsKilled) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Status status;
    std::string why;
    auto lock = DataFolderLock::acquire(dir.path, status, why);
    char held = lock ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  ASSERT_EQ(held, 'y');
  Status status;
  std::string why;
  EXPECT_FALSE(DataFolderLock::acquire(dir.path, status, why));
  EXPECT_EQ(why, "used by another glidepath (process " + std::to_string(child) + ")");
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(DataFolderLock::inUse(dir.path));
  EXPECT_TRUE(DataFolderLock::acquire(dir.path, status, why)) << why;
}

// Something else under the lock file's name is replaced, never followed or waited on: a link
// pointing out of the folder, a pipe (opening one for reading would wait for a writer).
TEST(DataFolderLock, ALinkOrAPipeInPlaceOfTheLockFileIsReplaced) {
  TempDir dir;
  const std::string lockFile = dir.file(DataFolderLock::kFileName);
  for (const char* kind : {"link", "pipe"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove(lockFile);
    if (kind == std::string("link"))
      std::filesystem::create_symlink(dir.file("elsewhere"), lockFile);
    else
      ASSERT_EQ(mkfifo(lockFile.c_str(), 0600), 0);
    Status status;
    std::string why;
    auto lock = DataFolderLock::acquire(dir.path, status, why);
    ASSERT_TRUE(lock) << why;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lockFile)));
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
  }
}

TEST(DataFolderLock, AFolderThatCannotBeWrittenHasNoLockAndSaysWhy) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  std::string report = test::inChild([&]() -> std::string {
    if (std::string why = test::dropRoot(); !why.empty()) return why;
    Status status;
    std::string why;
    auto lock = DataFolderLock::acquire(dir.path, status, why);
    if (lock || status != Status::NoLock) return "the lock was not refused";
    return why.find("Permission denied") == std::string::npos ? "no reason given: " + why : "";
  });
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace gp
