// The mission's pause and its ads: the rectangle and the interstitial the pause brings up 0.2 s
// later go again with either resume, and a resume before they come keeps them away.
#include <gtest/gtest.h>

#include "game/mission/game_manager.h"
#include "tests/ads/ads_fixture.h"
#include "tests/mission/mission_scene.h"

namespace gp::test {
namespace {

struct PauseAdsTest : ::testing::Test {
  AdsFixture f;
  void SetUp() override {
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_played, 5);
    nlohmann::json scene = missionScene(3);
    for (auto& o : AdsFixture::adObjects()) scene["objects"].push_back(o);
    f.load(scene, 3);
    f.seconds(1);  // the rectangle has loaded
  }
  Game_Manager& gm() { return *Game_Manager::instance(*f.world); }
  bool rectangleUp() const {
    for (const Ad* a : f.ads.visibleAds())
      if (a->format() == AdFormat::Rectangle) return true;
    return false;
  }
  void pauseByBackKey() {
    f.input.pressBack();
    f.frames(1);
  }
};

enum class Resume { BackKey, Button };
struct PauseAdsResume : PauseAdsTest, ::testing::WithParamInterface<Resume> {
  void resume() {
    if (GetParam() == Resume::BackKey) {
      f.input.pressBack();
      f.frames(1);
    } else {
      gm().onResumeClick();
    }
  }
};

TEST_P(PauseAdsResume, HidesTheRectangleThePauseShowed) {
  pauseByBackKey();
  f.seconds(0.3);
  ASSERT_TRUE(Game_Manager::isPause(*f.world));
  ASSERT_TRUE(rectangleUp()) << "the pause shows the rectangle at 0.2 s";
  resume();
  f.frames(1);
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_FALSE(rectangleUp()) << "the rectangle stays over the flight controls";
}

TEST_P(PauseAdsResume, AResumeBeforeThePauseAdsCancelsThem) {
  pauseByBackKey();
  f.frames(5);  // 0.08 s: the ads are due at 0.2 s
  int pauseAndExit = f.adCalls("PauseAndExit");
  resume();
  f.seconds(1);
  EXPECT_EQ(f.adCalls("PauseAndExit"), pauseAndExit) << "no interstitial is asked for in flight";
  EXPECT_FALSE(rectangleUp());
  EXPECT_EQ(f.ads.fullScreen(), nullptr);
}

// The pause asks for its interstitial at 0.2 s and the host serves it on its next frame: a resume
// in that frame withdraws the request, so nothing opens in flight.
TEST_P(PauseAdsResume, AResumeTheFrameAfterThePauseAdsWithdrawsTheirInterstitial) {
  pauseByBackKey();
  for (int i = 0; i < 60 && f.adCalls("PauseAndExit") == 0; ++i) f.frames(1);
  ASSERT_EQ(f.adCalls("PauseAndExit"), 1);
  ASSERT_EQ(f.ads.fullScreen(), nullptr) << "the host has not served it yet";
  resume();
  for (int i = 0; i < 60; ++i) {
    f.frames(1);
    ASSERT_EQ(f.ads.fullScreen(), nullptr) << "frame " << i << " after the resume";
  }
}

INSTANTIATE_TEST_SUITE_P(Resumes, PauseAdsResume, ::testing::Values(Resume::BackKey, Resume::Button),
                         [](const auto& i) { return i.param == Resume::BackKey ? "BackKey" : "Button"; });

}  // namespace
}  // namespace gp::test
