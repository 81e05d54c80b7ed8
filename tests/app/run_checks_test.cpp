// The run-time checks catch each kind of fault they are for, on the real scenes or a small world,
// and stay quiet on what the game is meant to do.
#include <gtest/gtest.h>

#include "app/run_checks.h"
#include "engine/audio/audio_source.h"
#include "engine/services/ad_layer.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp::test {
namespace {

// Ties the checks to a headless world. Each frame advances the ads, then the world, then runs the
// checks, so they judge the state a finished frame leaves behind. found searches only the text of
// checks.first(), which is why later faults are counted through violations().
struct RunChecksTest : ::testing::Test, FrontendFixture {
  HeadlessAdLayer ads;
  RunChecks checks;
  // The game and the checks must share one ad layer, or the checks would watch ads the game never
  // opens.
  RunChecksTest() { world->services().ads = &ads; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ads.update(1.0f / 60);
      step();
      checks.frame(*world, &ads);
    }
  }
  bool found(const std::string& what) const { return checks.first().find(what) != std::string::npos; }
};

// ---- ledger ----

TEST_F(RunChecksTest, ABalanceChangeNothingExplainsIsReported) {
  // Values set before the first checked frame are the starting balance and need no explanation.
  // The later drop from 50000 to 40000 is the unexplained -10000.
  Settings::SetInt(keys::p_Cash, 50000);
  Settings::SetInt(keys::health_Index, 30000);
  frames();
  Settings::SetInt(keys::p_Cash, 40000);
  frames();
  EXPECT_EQ(checks.violations(), 1);
  EXPECT_TRUE(found("p_Cash -10000, health_Index +0, which nothing that happened explains")) << checks.first();
  EXPECT_TRUE(found("frame ")) << checks.first();
}

TEST_F(RunChecksTest, ACompletionPaysItsRewardOnceOrIsReported) {
  Settings::SetInt(keys::p_Cash, 1000);
  Settings::SetInt(keys::health_Index, 30000);
  GameObject* panel = world->create("completeDialogue");
  // The panel starts hidden, so that showing it later is a change the checks can take as a
  // completion.
  panel->setActive(false);
  frames();
  Game_Manager::sprite_obj_count(*world) = 3;
  // Paid as the table says: quiet.
  panel->setActive(true);
  // The reward is stored before the next check runs, so panel and payment are seen in the same
  // frame.
  Settings::SetInt(keys::p_Cash, 1000 + Game_Manager::rewardCash(2, 3));
  Settings::SetInt(keys::health_Index, 30000 + Game_Manager::rewardLife(2, 3));
  frames();
  EXPECT_TRUE(checks.passed()) << checks.first();
  // Shown again without paying, and a second payment with no completion: both reported.
  panel->setActive(false);
  // A checked frame with the panel hidden makes the next showing a new completion, this time with
  // no reward.
  frames();
  panel->setActive(true);
  frames();
  EXPECT_TRUE(found("is not what completion with 3 collectibles pays")) << checks.first();
  // The panel is already showing, so this second reward has no completion of its own and adds the
  // second violation.
  Settings::SetInt(keys::p_Cash, 1000 + 2 * Game_Manager::rewardCash(2, 3));
  frames();
  EXPECT_EQ(checks.violations(), 2);
}

TEST_F(RunChecksTest, APurchaseAtItsPriceIsExplainedAndTheStoresPriceIsTheRule) {
  loadMenu();
  frames();
  ASSERT_NE(Store_Manager::instance(*world), nullptr);
  // The price is read from the loaded store, so the test holds whatever the aircraft costs.
  int cash = Settings::GetInt(keys::p_Cash), price = Store_Manager::instance(*world)->prices_Val[2];
  // Ownership and payment change between the same two checks, which lets the price be matched to
  // the aircraft.
  Settings::SetInt(keys::planeKey(2), 1);
  Settings::SetInt(keys::p_Cash, cash - price);
  frames();
  EXPECT_TRUE(checks.passed()) << checks.first();
  Settings::SetInt(keys::planeKey(3), 1);
  Settings::SetInt(keys::p_Cash, cash - price - 1);  // aircraft 3 for one coin
  frames();
  EXPECT_TRUE(found("aircraft 3 bought at")) << checks.first();
}

// ---- progress ----

TEST_F(RunChecksTest, UnlockedMissionsAndOwnedAircraftNeverGoBack) {
  // The first checked frame takes these as the level reached, and later frames are measured
  // against it.
  Settings::SetInt(keys::level_Unlocked, 3);
  Settings::SetInt(keys::planeKey(1), 1);
  frames();
  Settings::SetInt(keys::level_Unlocked, 2);
  frames();
  EXPECT_TRUE(found("\"level_Unlocked\" fell from 3 to 2")) << checks.first();
  Settings::SetInt(keys::planeKey(1), 0);
  frames();
  EXPECT_EQ(checks.violations(), 2);
  // A script's own `set` is not the game's doing.
  ScriptAction set;
  set.verb = "set";
  set.args = {keys::level_Unlocked, "1"};
  // The checks are told of the action before the value changes. Otherwise the fall from 2 to 1
  // would be a third violation.
  checks.action(set);
  Settings::SetInt(keys::level_Unlocked, 1);
  frames();
  EXPECT_EQ(checks.violations(), 2);
}

// ---- sound ----

TEST_F(RunChecksTest, AnEffectHeardWithEffectsOffOrMusicWithMusicOffIsReported) {
  loadMenu();
  stepSeconds(0.2);
  frames();
  EXPECT_TRUE(checks.passed()) << checks.first();
  GameObject* loop = world->create("engine_loop");
  auto* source = loop->add<AudioSource>();
  source->clip = "engine";
  // Looping keeps the clip playing through the later frames, so it is still going when effects are
  // switched off.
  source->loop = true;
  source->play();
  frames();
  EXPECT_TRUE(checks.passed()) << "effects on: " << checks.first();
  MyAudioSettings::soundEffects(*world) = 0;
  frames();
  EXPECT_TRUE(found("the effect \"engine\" on engine_loop plays with effects off")) << checks.first();
  source->setMute(true);  // a muted loop is not heard
  // Only growth matters from here on, so the count is remembered instead of expecting a fixed
  // number.
  long seen = checks.violations();
  frames();
  EXPECT_EQ(checks.violations(), seen);
  MyAudioSettings::background(*world) = 0;  // the menu's music plays on behind the switch's back
  frames();
  EXPECT_GT(checks.violations(), seen);
  // This lets the sound player act on the switch and pause the music. The count is taken again
  // afterwards, so that only new reports would show.
  PlaySound::instance(*world)->BgMusicCheck();
  seen = checks.violations();
  frames();
  EXPECT_EQ(checks.violations(), seen) << "paused by the sound player";
}

// ---- ads in live flight, on a generated mission ----

struct LiveFlightAds : RunChecksTest {
  // The settings go in before the scene loads, so that the mission starts with them. A failed
  // ASSERT here keeps the test body from running, so the tests can use the manager without
  // checking it again.
  void SetUp() override {
    Settings::SetString(keys::AdStatus, "true");
    Settings::SetInt(keys::level_played, 6);
    world->scenes().loadScene(3);
    frames(120);  // the flight controls are shown at 0.5 s
    ASSERT_NE(Game_Manager::instance(*world), nullptr);
    ASSERT_TRUE(Game_Manager::instance(*world)->gamePlay->activeInHierarchy());
    ASSERT_TRUE(checks.passed()) << checks.first();
  }
};

TEST_F(LiveFlightAds, TheRectangleOverTheStickIsReported) {
  // Shown straight from the ads manager while the flight controls are active, which puts it over
  // the stick.
  AdsManager::Instance(*world)->show_AdmobBannerMedium();
  frames(2);
  EXPECT_TRUE(found("under the primary rectangle")) << checks.first();
  EXPECT_TRUE(found("in live flight")) << checks.first();
}

TEST_F(LiveFlightAds, AnInterstitialOpeningInFlightIsReportedButNotOnThePausePanel) {
  Game_Manager::instance(*world)->onPauseClick();
  frames(30);  // the pause's interstitial opens over the pause panel
  EXPECT_TRUE(checks.passed()) << checks.first();
  // Resuming returns to live flight, and the following 60 frames must stay quiet before the faulty
  // case is tried.
  Game_Manager::instance(*world)->onResumeClick();
  frames(60);
  EXPECT_TRUE(checks.passed()) << checks.first();
  // No pause panel is up this time, so the interstitial opens over the flight itself and is
  // reported.
  AdsManager::Instance(*world)->PauseAndExit();
  frames(3);
  EXPECT_TRUE(found("interstitial opened in live flight")) << checks.first();
}

}  // namespace
}  // namespace gp::test
