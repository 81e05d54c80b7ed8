// The store against the disk: a flush without changes leaves the file alone, a folder that
// cannot be written still gives the saved progress, and a full disk keeps the last good state,
// says so once and saves again when space returns, on a small tmpfs and under a file size limit.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "game/progress/keys.h"
#include "tests/settings/in_child.h"
#include "tests/settings/temp_dir.h"
#include "tests/support/log_capture.h"

namespace gp {
namespace {

namespace fs = std::filesystem;
using test::inChild;
using test::TempDir;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsStoreDisk, AFlushWithoutChangesLeavesTheFileAlone) {
  TempDir dir;
  auto store = SettingsStore::open(dir.path);
  store->setInt(keys::LoadfbBanner, 0);
  store->setString(keys::bannertype, "");
  store->setInt(keys::p_Cash, 50000);
  ASSERT_TRUE(store->flush());
  std::string before = readBytes(dir.file("settings.db"));
  auto stamp = fs::last_write_time(dir.file("settings.db"));

  // The per-frame pattern of the ad hosts: keys set to the value they already hold, flushed.
  for (int i = 0; i < 20; ++i) {
    store->setInt(keys::LoadfbBanner, 0);
    store->setString(keys::bannertype, "");
    store->setInt(keys::p_Cash, 1);
    store->setInt(keys::p_Cash, 50000);  // changed and changed back before the flush
    EXPECT_EQ(store->pendingChanges(), 0u);
    ASSERT_TRUE(store->flush());
  }
  EXPECT_EQ(readBytes(dir.file("settings.db")), before);
  EXPECT_EQ(fs::last_write_time(dir.file("settings.db")), stamp);

  store->setInt(keys::p_Cash, 49999);
  EXPECT_EQ(store->pendingChanges(), 1u);
  ASSERT_TRUE(store->flush());
  EXPECT_NE(readBytes(dir.file("settings.db")), before);
  // After an erase every key written is a change, whatever the file held.
  store->eraseAll();
  store->setInt(keys::p_Cash, 49999);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(SettingsStore::open(dir.path)->entries().size(), 1u);
}

TEST(SettingsStoreDisk, AFolderThatCannotBeWrittenStillGivesTheSavedProgress) {
  TempDir dir;
  {
    auto store = SettingsStore::open(dir.path);
    store->setInt(keys::level_Unlocked, 4);
    store->setInt(keys::p_Cash, 1234);
  }
  std::string before = readBytes(dir.file("settings.db"));
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  std::string report = inChild([&]() -> std::string {
    if (std::string why = test::dropRoot(); !why.empty()) return why;
    test::LogCapture log;
    auto store = SettingsStore::open(dir.path);
    if (!store->isPersistent()) return "fell back to memory: " + (log.lines.empty() ? "" : log.lines[0]);
    if (store->getInt(keys::level_Unlocked) != 4 || store->getInt(keys::p_Cash) != 1234) return "progress not read";
    if (store->readOnlyReason().empty()) return "not marked read-only";
    if (log.lines.size() != 1 || log.count("progress will not be saved") != 1 || log.count("Permission denied") != 1)
      return "expected one line saying why progress will not be saved, got " + std::to_string(log.lines.size()) +
             (log.lines.empty() ? "" : ": " + log.lines[0]);
    store->setInt(keys::p_Cash, 1);
    for (int i = 0; i < 5; ++i)
      if (store->flush()) return "a flush claimed success";
    if (!store->saveFailing()) return "saveFailing() is false";
    if (log.lines.size() != 1) return "failed flushes logged again: " + log.lines.back();
    return "";
  });
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(report, "");
  EXPECT_EQ(readBytes(dir.file("settings.db")), before);
}

// A disk that can be filled and emptied again: a small tmpfs of its own (where mounting is
// allowed), or a file size limit at the files' current sizes.
enum class DiskKind { Tmpfs, FileSizeLimit };

class SmallDisk {
 public:
  SmallDisk(DiskKind kind, const std::string& dir) : kind_(kind), dir_(dir) {
    if (kind == DiskKind::Tmpfs)
      ready_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
    signal(SIGXFSZ, SIG_IGN);
  }
  bool ready() const { return ready_; }
  // No room left for the files to grow.
  void fill() {
    if (kind_ == DiskKind::Tmpfs) {
      std::ofstream filler(dir_ + "/filler", std::ios::binary);
      std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) filler.flush();
      return;
    }
    std::uintmax_t largest = 0;
    for (const auto& e : fs::directory_iterator(dir_)) largest = std::max(largest, e.file_size());
    rlimit limit{largest, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  void free() {
    if (kind_ == DiskKind::Tmpfs) {
      fs::remove(dir_ + "/filler");
      return;
    }
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
  }

 private:
  DiskKind kind_;
  std::string dir_;
  bool ready_ = true;
};

class FullDisk : public testing::TestWithParam<DiskKind> {};

TEST_P(FullDisk, KeepsTheLastGoodStateSaysSoOnceAndSavesAgain) {
  TempDir dir;
  std::string report = inChild([&]() -> std::string {
    SmallDisk disk(GetParam(), dir.path);
    if (!disk.ready()) return "no mount";
    test::LogCapture log;
    auto store = SettingsStore::open(dir.path);
    store->setInt(keys::health_Index, 0);
    store->setString(keys::lastTime, "start");
    if (!store->flush()) return "first flush failed";
    disk.fill();
    // A store that fitted keeps fitting: counter values need no more room than the last.
    for (int32_t i = 1; i <= 3000; ++i) {
      store->setInt(keys::health_Index, i);
      if (!store->flush()) return "counter flush " + std::to_string(i) + " failed on the full disk";
    }
    if (SettingsStore::open(dir.path)->getInt(keys::health_Index) != 3000) return "counter not kept";
    // A value that needs more room than there is: refused, said once, the last state kept.
    store->setString(keys::lastTime, std::string(600 * 1024, 'x'));
    store->setInt(keys::health_Index, -1);
    for (int i = 0; i < 200; ++i)
      if (store->flush()) return "a flush that cannot fit claimed success";
    if (log.count("Cannot save stored settings") != 1)
      return "expected one failure line, got " + std::to_string(log.count("Cannot save stored settings"));
    {
      auto reader = SettingsStore::open(dir.path);
      if (reader->getInt(keys::health_Index) != 3000 || reader->getString(keys::lastTime) != "start")
        return "the last good state was not kept";
    }
    store->setString(keys::lastTime, "smaller");
    disk.free();
    if (!store->flush()) return "no save once space returned";
    if (log.count("saved again") != 1) return "no line saying it saves again";
    auto reader = SettingsStore::open(dir.path);
    if (reader->getInt(keys::health_Index) != -1 || reader->getString(keys::lastTime) != "smaller")
      return "the pending changes were not saved";
    return "";
  });
  if (report == "no mount") GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  EXPECT_EQ(report, "");
}

// A first start on a disk with no room: the store says why in the disk's words, not in those of
// the rollback after the failed write ("cannot rollback - no transaction is active").
TEST_P(FullDisk, AFirstStartNamesTheFullDisk) {
  TempDir dir;
  std::string report = inChild([&]() -> std::string {
    SmallDisk disk(GetParam(), dir.path);
    if (!disk.ready()) return "no mount";
    disk.fill();
    test::LogCapture log;
    auto store = SettingsStore::open(dir.path);
    const std::string why = store->readOnlyReason();
    const std::string expected = GetParam() == DiskKind::Tmpfs ? "disk is full" : "File too large";
    if (why.find(expected) == std::string::npos) return "the reason \"" + why + "\" does not say \"" + expected + "\"";
    if (why.find("rollback") != std::string::npos) return "the reason is the rollback's: " + why;
    if (log.count(expected) != 1) return "the log does not say \"" + expected + "\" once";
    return "";
  });
  if (report == "no mount") GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(SettingsStoreDisk, FullDisk, testing::Values(DiskKind::Tmpfs, DiskKind::FileSizeLimit),
                         [](const testing::TestParamInfo<DiskKind>& i) {
                           return i.param == DiskKind::Tmpfs ? "Tmpfs" : "FileSizeLimit";
                         });

}  // namespace
}  // namespace gp
