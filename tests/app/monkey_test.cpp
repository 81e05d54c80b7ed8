// --monkey: random player actions across every scene, checked as they go. CI runs 20,000 events
// (on the sanitizer build too, where a report fails the run).
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/settings_store.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {
using test::runGame;
using test::TempDir;

TEST(Monkey, TwentyThousandEventsAcrossEveryScenePass) {
  TempDir d;
  auto r = runGame({"--headless", "--monkey", "20000", "--seed", "20261224", "--data-dir", d.path});
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  EXPECT_NE(r.output.find("Monkey: 20000 events"), std::string::npos);
  EXPECT_NE(r.output.find("8 of 8 build indices visited"), std::string::npos);
  EXPECT_EQ(r.output.find("Monkey: FAILED"), std::string::npos);
  EXPECT_NE(r.output.find("frames, no violation"), std::string::npos) << "the run-time checks held";
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << "UndefinedBehaviorSanitizer";
  auto list = runGame({"settings", "list", "--data-dir", d.path});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.output.find("level_Unlocked"), std::string::npos) << list.output;
}

TEST(Monkey, AStoredValueOutOfItsRangeAfterAFlushFailsTheRun) {
  TempDir d;
  SettingsStore::open(d.path)->setInt("level_Unlocked", 99);  // the settings command would refuse it
  auto r = runGame({"--headless", "--scene", "1", "--monkey", "300", "--seed", "3", "--data-dir", d.path});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Monkey: FAILED: stored \"level_Unlocked\" is 99 after a flush (1..7)"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace gp
