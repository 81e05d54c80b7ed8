// The options screen over a mission's pause, played headless as a script: the back key closes
// it and leaves the game paused, and what was changed there is saved.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

TEST(OptionsFlow, OverThePauseTheBackKeyClosesOnlyTheOptionsAndTheChoiceIsSaved) {
  GameRun run;
  run.go("at 0.6 click InstructionClose\nat 2 click onPauseClick\nat 3 click openOptions\n"
         "at 3.5 slider effects_volume 50\nat 3.6 click quality\nat 4 back\nat 5 click onResumeClick\nat 6 quit\n",
         {"--scene", "2"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Json* opened = find(run.trace, active("panel", true));
  const Json* closed = find(run.trace, active("panel", false));
  ASSERT_TRUE(opened && closed);
  EXPECT_NEAR(timeOf(opened), 3, 0.02);
  EXPECT_NEAR(timeOf(closed), 4, 0.05) << "closed by the back key";
  const Json* resumed = find(run.trace, active("pauseDialogue", false));
  ASSERT_TRUE(resumed);
  EXPECT_NEAR(timeOf(resumed), 5, 0.02) << "the back key over the options did not resume the flight";
  EXPECT_EQ(run.settingInt("EffectsVolume"), 50);
  EXPECT_EQ(run.setting("Quality"), "auto");
}

}  // namespace
}  // namespace gp::e2e
