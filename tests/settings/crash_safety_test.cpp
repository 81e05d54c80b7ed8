// A writer killed at arbitrary moments leaves the stored settings at one whole generation:
// every key holds the value of the same flush, and no flush that returned is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct KillPoint {
  int32_t afterGeneration;  // kill once this flush has returned ...
  useconds_t extraDelay;    // ... and this much later, to land inside a later flush
};

TEST(SettingsCrashSafety, KilledWriterLeavesOneWholeGeneration) {
  const KillPoint points[] = {{1, 0}, {3, 50}, {8, 200}, {15, 700}, {25, 1500}, {40, 3000}};
  for (const KillPoint& point : points) {
    SCOPED_TRACE("kill after generation " + std::to_string(point.afterGeneration) + " + " +
                 std::to_string(point.extraDelay) + " us");
    test::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writeGenerations(dir.path(), fds[1]);
    }
    close(fds[1]);
    int32_t reported = 0;
    while (reported < point.afterGeneration) {
      ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
          << "the writer stopped early";
    }
    usleep(point.extraDelay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;

    auto store = SettingsStore::open(dir.path());
    ASSERT_TRUE(store->isPersistent());
    int32_t generation = store->getInt(keyName(0));
    EXPECT_GE(generation, reported) << "a flush that returned was lost";
    for (int i = 1; i < kKeys; ++i) ASSERT_EQ(store->getInt(keyName(i)), generation) << keyName(i);
    EXPECT_EQ(store->getString("label"), "generation " + std::to_string(generation));
  }
}

}  // namespace
}  // namespace gp
