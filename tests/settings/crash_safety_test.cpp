// A writer killed at random moments leaves the stored settings at one whole generation: every
// key holds the value of the same flush, and no flush that returned is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "tests/settings/temp_dir.h"

namespace gp {
namespace {

constexpr int kKeys = 64;

std::string keyName(int i) { return "key" + std::to_string(i); }

// Child: writes generation g to every key (ints and one string), flushes, reports g; forever.
[[noreturn]] void writeGenerations(const std::string& dir, int reportFd) {
  setLogToStderr(false);
  auto store = SettingsStore::open(dir);
  for (int32_t g = 1; g < 1000000; ++g) {
    for (int i = 0; i < kKeys; ++i) store->setInt(keyName(i), g);
    store->setString("label", "generation " + std::to_string(g));
    if (!store->flush()) _exit(3);
    if (write(reportFd, &g, sizeof g) != sizeof g) _exit(4);
  }
  _exit(0);
}

// Kills the writer at a random moment 200 times (a fixed seed, so a failure repeats): each
// time the store opens and holds exactly the last flush that completed or the one in flight.
TEST(SettingsCrashSafety, KilledWriterLeavesTheLastFlushOrTheOneInFlight) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int32_t> generations(1, 12);
  std::uniform_int_distribution<useconds_t> delays(0, 4000);
  constexpr int kKills = 200;
  int landedInsideAFlush = 0;
  for (int kill_ = 0; kill_ < kKills; ++kill_) {
    int32_t after = generations(random);
    useconds_t delay = delays(random);
    SCOPED_TRACE("kill " + std::to_string(kill_) + ": after generation " + std::to_string(after) + " + " +
                 std::to_string(delay) + " us");
    test::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writeGenerations(dir.path, fds[1]);
    }
    close(fds[1]);
    int32_t reported = 0;
    while (reported < after) {
      ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
          << "the writer stopped early";
    }
    usleep(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
    // Reports still in the pipe are flushes that completed before the kill.
    for (int32_t more; read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more);) reported = more;
    close(fds[0]);

    auto store = SettingsStore::open(dir.path);
    ASSERT_TRUE(store->isPersistent());
    ASSERT_TRUE(store->readOnlyReason().empty());
    int32_t generation = store->getInt(keyName(0));
    ASSERT_TRUE(generation == reported || generation == reported + 1)
        << "holds generation " << generation << ", last completed flush " << reported;
    landedInsideAFlush += generation == reported + 1;
    for (int i = 1; i < kKeys; ++i) ASSERT_EQ(store->getInt(keyName(i)), generation) << keyName(i);
    ASSERT_EQ(store->getString("label"), "generation " + std::to_string(generation));
  }
  RecordProperty("kills", kKills);
  RecordProperty("landedInsideAFlush", landedInsideAFlush);
}

}  // namespace
}  // namespace gp
