// The ad manager and its hosts over the headless ad layer: the "Removeads" switch, the
// interstitial cascades, rewarded-video results and grants, the signal flags, push start-up.
#include <gtest/gtest.h>

#include "engine/services/call_record.h"
#include "game/ads/ad_hosts.h"
#include "game/ads/ad_starters.h"
#include "game/frontend/menu_manager.h"
#include "game/store/store_manager.h"
#include "tests/ads/ads_fixture.h"

namespace gp::test {
namespace {

// Request flags kept in Settings, 1 when raised. Hosts clear the ones they serve, so a test that
// wants to see them raised loads the scene without hosts.
constexpr const char* kSignals[] = {keys::LoadfbBanner, keys::DestroyefbBanner, keys::LoadfbBannerMedium,
                                    keys::DestroyefbBannerMedium, keys::FB_Inter, keys::FB_InterDestroye,
                                    keys::admob_Vidnet, keys::vidnet};

using Op = void (AdsManager::*)();
// Operations that Removeads = 1 must silence, as member pointers so that one loop can call them in
// this order. An operation newly put behind the switch has to be added here to be covered.
const Op kGated[] = {&AdsManager::Inilize_Vidnet, &AdsManager::show_AdmobBanner,
                     &AdsManager::show_AdmobBannerMedium, &AdsManager::Show_AdmobInterstitial,
                     &AdsManager::Show_Vidnet_intertial, &AdsManager::Show_Admob_Intertial_Vidnet,
                     &AdsManager::Show_FBBanner, &AdsManager::Hide_FBBanner, &AdsManager::Show_FBBannerRectangle,
                     &AdsManager::Hide_FBBannerRectangle, &AdsManager::Show_FBIntertial,
                     &AdsManager::Hide_FBIntertial, &AdsManager::PauseAndExit, &AdsManager::Game_OverAndComplete};

class AdsManagerTest : public AdsFixture, public ::testing::Test {};

// Stored 2 must read back as 0 and leave the operations working; stored 1 stays and must raise no
// flag, show no rectangle and load no video.
TEST_F(AdsManagerTest, RemoveadsTwoIsRewrittenAndOneSilencesEveryGatedOperation) {
  for (int stored : {2, 1}) {
    SCOPED_TRACE(stored);
    renewWorld();
    // Clears what the round before stored, and with it the AdStatus value the fixture's
    // constructor set, which is why it is set again.
    Settings::DeleteAll();
    Settings::SetString(keys::AdStatus, "true");
    Settings::SetInt(keys::Removeads, stored);
    events.clear();
    loadAdScene(/*hosts=*/false);
    seconds(1);
    const int expect = stored == 1 ? 1 : 0;
    EXPECT_EQ(Settings::GetInt(keys::Removeads), expect);
    for (Op op : kGated) (manager().*op)();
    seconds(1);
    int raised = 0;
    // The flags hold 0 or 1, so the sum counts them: 8 means that the run raised all of kSignals
    // and that nothing took one down.
    for (const char* k : kSignals) raised += Settings::GetInt(k);
    EXPECT_EQ(raised, stored == 1 ? 0 : 8);
    EXPECT_EQ(adEvents("primary", "rectangle", "show").size(), stored == 1 ? 0u : 1u);
    EXPECT_EQ(adEvents("video", "rewarded", "load").empty(), stored == 1);
    EXPECT_EQ(eventsOf("call").size() >= std::size(kGated), true) << "every call is traced, gated or not";
  }
}

TEST_F(AdsManagerTest, MissionEndWithoutPrimaryInterstitialRaisesVidnetAndFbInterOnly) {
  ads.setOptions({false, ShowResult::Finished, 0.5f});  // nothing ever loads
  loadAdScene(/*hosts=*/false);
  seconds(1);
  manager().Game_OverAndComplete();
  for (const char* k : kSignals) {
    bool expected = std::string(k) == keys::vidnet || std::string(k) == keys::FB_Inter;
    EXPECT_EQ(Settings::GetInt(k), expected ? 1 : 0) << k;
  }
  EXPECT_TRUE(adEvents("primary", "interstitial", "show").empty());
}

// Flags and video result set up for one case, with what must follow. cash and life are gains over
// the values read beforehand, while unlockedAfter is the stored level_Unlocked value itself.
struct GrantCase {
  const char* name;
  bool coin, videoForLevel;
  int unlocked;
  ShowResult result;
  int cash, life, unlockedAfter;
};

// A finished video pays one thing: 10000 cash with coin set, a level with videoForLevel set, else
// 10000 life. Level 3 becomes 4 while 6 stays 6, the upper limit. The skipped and failed rows pay
// nothing.
TEST_F(AdsManagerTest, FinishedVideoInTheMenuPaysByFlags) {
  const GrantCase cases[] = {
      {"cash", true, false, 2, ShowResult::Finished, 10000, 0, 2},
      {"life", false, false, 2, ShowResult::Finished, 0, 10000, 2},
      {"unlock", false, true, 3, ShowResult::Finished, 0, 0, 4},
      {"unlock at six", false, true, 6, ShowResult::Finished, 0, 0, 6},
      {"skipped", true, false, 2, ShowResult::Skipped, 0, 0, 2},
      {"failed", false, true, 2, ShowResult::Failed, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    renewWorld();
    Settings::DeleteAll();
    Settings::SetString(keys::AdStatus, "true");
    Settings::SetInt(keys::level_Unlocked, c.unlocked);
    ads.setOptions({true, c.result, 0.5f});
    loadMenu();
    addAdObjects(false);
    seconds(1);
    // Read after a second of play, so that amounts the menu stores at its start are not taken for
    // a grant.
    const int cash0 = Settings::GetInt(keys::p_Cash), life0 = Settings::GetInt(keys::health_Index);
    Store_Manager::coin_reward(*world) = c.coin;
    Menu_Manager::is_videoForlevel(*world) = c.videoForLevel;
    if (c.videoForLevel) Menu_Manager::instance(*world)->video_panel->setActive(true);
    manager().Rewarded_Vidnet();
    seconds(1.5);
    EXPECT_EQ(Settings::GetInt(keys::p_Cash) - cash0, c.cash);
    EXPECT_EQ(Settings::GetInt(keys::health_Index) - life0, c.life);
    EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), c.unlockedAfter);
    EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 0);
    if (c.result == ShowResult::Finished) {
      EXPECT_FALSE(Store_Manager::coin_reward(*world));
      if (c.videoForLevel) {
        EXPECT_FALSE(Menu_Manager::instance(*world)->video_panel->activeSelf()) << "panel closed";
      }
    }
    // After a failure the level request must be withdrawn, or a later video could still be taken
    // for it.
    if (c.result == ShowResult::Failed) {
      EXPECT_FALSE(Menu_Manager::is_videoForlevel(*world));
    }
    EXPECT_EQ(loggedCount("The ad was successfully shown."), c.result == ShowResult::Finished ? 1 : 0);
    // The log belongs to the fixture and outlives the case; left uncleared, loggedCount() would
    // add up the lines of earlier ones.
    logs.clear();
  }
}

// skipAfter is the final SkipLevel value. The request starts at 1; 2 is the answer for a finished
// video, 3 for one that failed or was not ready, and a skipped video leaves the 1 standing.
struct SkipCase {
  const char* name;
  bool fill;
  ShowResult result;
  int skipAfter;
};

TEST_F(AdsManagerTest, SkipHandshakeEndsAtTwoOrThreeOrStaysAtOne) {
  const SkipCase cases[] = {
      {"finished", true, ShowResult::Finished, 2},
      {"failed", true, ShowResult::Failed, 3},
      {"not ready", false, ShowResult::Finished, 3},
      {"skipped", true, ShowResult::Skipped, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    renewWorld();
    HeadlessAdLayer fresh({c.fill, c.result, 0.5f});  // the video network starts anew
    world->services().ads = &fresh;
    loadAdScene(false);
    seconds(1);
    const int life0 = Settings::GetInt(keys::health_Index);
    Settings::SetInt(keys::SkipLevel, 1);
    manager().Rewarded_Vidnet();
    seconds(1.5);
    EXPECT_EQ(Settings::GetInt(keys::SkipLevel), c.skipAfter);
    EXPECT_EQ(Settings::GetInt(keys::health_Index), life0) << "a skip video pays nothing else";
    // Order matters: the scene goes while the layer it used still exists, then the world is
    // pointed back at the fixture's layer, because fresh is destroyed at the end of this round.
    world->clear();
    world->services().ads = &ads;
  }
}

TEST_F(AdsManagerTest, RewardedHandlersAreSubscribedOnceSoOneVideoPaysOnce) {
  loadMenu();
  addAdObjects(false);
  seconds(1);
  // Repeated requests must not subscribe the handlers again. Each extra subscription would log
  // another close and pay another 10000 for the one video shown below.
  for (int i = 0; i < 3; ++i) manager().RequestRewardBasedVideo();
  seconds(1);
  const int life0 = Settings::GetInt(keys::health_Index);
  manager().Show_Admob_RewardVideo();
  seconds(1.5);
  EXPECT_EQ(loggedCount("HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(Settings::GetInt(keys::health_Index) - life0, 10000);

  // A primary video closed before its reward pays nothing.
  ads.setOptions({true, ShowResult::Skipped, 0.5f});
  manager().Show_Admob_RewardVideo();
  seconds(1.5);
  // life0 still dates from before the first video, so an unchanged 10000 means that the second one
  // added nothing.
  EXPECT_EQ(Settings::GetInt(keys::health_Index) - life0, 10000);
}

TEST_F(AdsManagerTest, RewardedVideoLoadsWithItsUnitIdentifier) {
  loadMenu();
  addAdObjects(false);
  seconds(1);
  AdsManager& m = manager();
  m.RequestRewardBasedVideo();
  ASSERT_NE(m.rewardBasedVideo, nullptr);
  EXPECT_FALSE(m.AdmobRewardedVideo.empty());
  EXPECT_EQ(m.rewardBasedVideo->unit(), m.AdmobRewardedVideo) << "the test unit";
  m.Test_Ads = false;
  m.AdmobRewardedVideo = "rewarded-unit-7";
  m.RequestRewardBasedVideo();
  EXPECT_EQ(m.rewardBasedVideo->unit(), "rewarded-unit-7");
}

TEST_F(AdsManagerTest, BannerFlagsInOneFrameLoadFirstAndDisposeNext) {
  loadAdScene();
  seconds(1);
  Settings::SetInt(keys::LoadfbBanner, 1);
  Settings::SetInt(keys::DestroyefbBanner, 1);
  // One frame serves one flag: the load is taken and cleared, the disposal stays at 1 until the
  // next frame.
  frames(1);
  EXPECT_EQ(Settings::GetInt(keys::LoadfbBanner), 0);
  EXPECT_EQ(Settings::GetInt(keys::DestroyefbBanner), 1);
  EXPECT_EQ(adEvents("secondary", "banner", "load").size(), 1u);
  frames(1);
  EXPECT_EQ(Settings::GetInt(keys::DestroyefbBanner), 0);
  EXPECT_TRUE(logged("AdViewTest was destroyed!"));
  EXPECT_EQ(adEvents("secondary", "banner", "destroy").size(), 1u);
  // Gives the load started above time to complete, so an event that survived the disposal would
  // show up.
  seconds(1);
  EXPECT_TRUE(adEvents("secondary", "banner", "loaded").empty()) << "a disposed banner's late load is dropped";
  EXPECT_EQ(Settings::GetString(keys::bannertype), "");
}

TEST_F(AdsManagerTest, FbInterRaisedWithoutHostIsDroppedWhenTheHostLoads) {
  loadAdScene(false);
  seconds(1);
  manager().PauseAndExit();
  EXPECT_EQ(Settings::GetInt(keys::FB_Inter), 1);
  seconds(1);
  EXPECT_EQ(Settings::GetInt(keys::FB_Inter), 1) << "no host: the flag waits";
  // The hosts arrive a second after the request. They must clear the stale flag at load, without
  // showing an ad and without handing the request on through admob_Vidnet.
  world->scenes().loadSceneFromJson({{"name", "Hosts"}, {"objects", adObjects()}}, 3, "hosts");
  seconds(1);
  EXPECT_EQ(Settings::GetInt(keys::FB_Inter), 0);
  EXPECT_EQ(Settings::GetInt(keys::admob_Vidnet), 0);
  EXPECT_TRUE(adEvents("secondary", "interstitial", "show").empty());
  EXPECT_TRUE(adEvents("primary", "interstitial", "show").empty());
}

TEST_F(AdsManagerTest, TwoShowRequestsWithOneLoadedInterstitialFallBackOnTheSecond) {
  loadAdScene();
  seconds(1);
  Settings::SetInt(keys::vidnet, 1);  // left over from before: waits for the next show attempt
  manager().PauseAndExit();
  frames(1);
  EXPECT_EQ(adEvents("secondary", "interstitial", "show").size(), 1u);
  seconds(1);  // closes; the host asks for a new one
  manager().PauseAndExit();
  frames(1);
  EXPECT_EQ(adEvents("secondary", "interstitial", "show").size(), 2u) << "reloaded after close";
  // Now nothing new has loaded: a third request falls back to the primary interstitial.
  manager().PauseAndExit();
  frames(1);
  EXPECT_EQ(adEvents("secondary", "interstitial", "show").size(), 2u);
  EXPECT_EQ(Settings::GetInt(keys::admob_Vidnet), 0);
  seconds(0.1);
  // Either network will do: the fallback may end in a primary or a video interstitial, so only
  // their sum is checked.
  EXPECT_GE(adEvents("primary", "interstitial", "show").size() + adEvents("video", "interstitial", "show").size(), 1u);
}

TEST_F(AdsManagerTest, PushStartUpAndHandlersLogTheirLines) {
  GameObject* g = world->create("Push");
  g->add<GameControllerExample>();
  frames(1);
  // The test plays the push network: each deliver call hands the starter an event directly. The
  // received one carries data and the opened one none, to reach both ways of logging it.
  PushService& p = ads.push();
  EXPECT_TRUE(p.initialized());
  EXPECT_EQ(p.inFocusDisplaying(), "Notification");
  p.deliverReceived({"Fly again", "Notification", nlohmann::json{{"k", 1}}});
  p.deliverOpened({"Fly again", "Notification", std::nullopt});
  p.deliverSubscription({"user-1", true});
  p.deliverPermission({"NotDetermined", "Authorized"});
  for (const char* line : {"GameControllerExample:HandleNotificationReceived: Fly again", "displayType: Notification",
                           "[HandleNotificationReceived] message Fly again, additionalData: {\"k\":1}",
                           "GameControllerExample:HandleNotificationOpened: Fly again",
                           "[HandleNotificationOpened] Additional Data == null",
                           "SUBSCRIPTION stateChanges.to.userId: user-1", "SUBSCRIPTION stateChanges.to.subscribed: True",
                           "PERMISSION stateChanges.from.status: NotDetermined",
                           "PERMISSION stateChanges.to.status: Authorized"})
    EXPECT_TRUE(logged(line)) << line;
}

TEST_F(AdsManagerTest, EveryMenuStartLeavesOneSetOfPushObserversAndABoundedCallRecord) {
  const nlohmann::json menu = {
      {"name", "Menu"},
      {"objects", {{{"name", "Push"}, {"components", {{{"type", "GameControllerExample"}}}}}}}};
  // At 12 calls a start, the bound below proves something only while kRecordedCalls is smaller
  // than the total, so the round count must grow with that bound.
  for (int i = 0; i < 40; ++i) {  // 40 starts record 480 calls
    load(menu, 1);
    frames(1);
  }
  PushService& p = ads.push();
  EXPECT_EQ(p.observerCount(), 3u) << "the starters that went took their observers";
  EXPECT_LE(p.calls.size(), kRecordedCalls);
  EXPECT_EQ(p.calls.back(), "getPermissionSubscriptionState");
  p.deliverPermission({"NotDetermined", "Authorized"});
  p.deliverSubscription({"user-2", false});
  // Counts of one show that only the present starter answers; observers left by the other 39 would
  // each log the line too.
  EXPECT_EQ(loggedCount("PERMISSION stateChanges.to.status: Authorized"), 1);
  EXPECT_EQ(loggedCount("SUBSCRIPTION stateChanges.to.userId: user-2"), 1);
  world->clear();
  EXPECT_EQ(p.observerCount(), 0u);
}

TEST_F(AdsManagerTest, APushStarterThatOutlivesItsAdLayerGoesQuietly) {
  {
    HeadlessAdLayer brief;
    world->services().ads = &brief;
    world->create("Push")->add<GameControllerExample>();
    frames(1);
    EXPECT_EQ(brief.push().observerCount(), 3u);
    // The world only borrows the layer. It is pointed back before brief goes at the closing brace,
    // while the starter registered with brief lives on.
    world->services().ads = &ads;
  }
  world->clear();  // the starter goes after its layer: nothing left to remove from
  EXPECT_EQ(ads.push().observerCount(), 0u);
}

}  // namespace
}  // namespace gp::test

namespace gp::test {
namespace {

class AdTemplateTest : public AdsFixture, public ::testing::Test {};

TEST_F(AdTemplateTest, PlacedTemplatesKeepOneManagerAndShowTheBannerPairWhereAsked) {
  // A mission places the hosts alone: nothing is shown over its controls from the start.
  const nlohmann::json mission = {{"name", "Mission"},
                                  {"objects", {{{"template", "ads_manager"}}, {{"template", "ads"}}}}};
  load(mission, 2);
  seconds(2);
  EXPECT_TRUE(adEvents("primary", "rectangle", "show").empty());
  EXPECT_TRUE(adEvents("secondary", "banner", "show").empty());
  // The menu adds the banner pair's starter to the placed hosts.
  const nlohmann::json menu = {
      {"name", "Menu"},
      {"objects", {{{"template", "ads_manager"}}, {{"template", "ads"}, {"components", {{{"type", "Ads"}}}}}}}};
  load(menu, 1);
  seconds(2);
  EXPECT_EQ(adEvents("primary", "rectangle", "show").size(), 1u);
  EXPECT_EQ(adEvents("secondary", "banner", "show").size(), 1u);
  EXPECT_EQ(Settings::GetString(keys::bannertype), "banner");
  const nlohmann::json scene = mission;
  // Taken before the next load, since the same address afterwards is the proof that the manager
  // was carried over and not made again.
  AdsManager* first = AdsManager::Instance(*world);
  load(scene, 3);
  seconds(1);
  EXPECT_EQ(AdsManager::Instance(*world), first) << "the first manager survives, the copy goes";
  int managers = 0;
  // Instance() names one manager and would not reveal a second, so the roots are counted; a
  // manager placed on a child object would be missed.
  for (GameObject* r : world->roots()) managers += r->get<AdsManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

// The menu's start hides the primary interstitial and loads it again, so the one Play shows
// 0.5 s after the tap is there.
TEST_F(AdsManagerTest, PlayShowsThePrimaryInterstitialHalfASecondLater) {
  loadMenu();
  // Time for the menu's start to hide the ad and for its reload to finish before Play is tapped.
  seconds(1.5);
  ASSERT_NE(Menu_Manager::instance(*world), nullptr);
  Menu_Manager::instance(*world)->play();
  // 0.4 s is before the 0.5 s mark and must show nothing; another 0.2 s makes 0.6 s, just past it.
  seconds(0.4);
  EXPECT_TRUE(adEvents("primary", "interstitial", "show").empty());
  seconds(0.2);
  EXPECT_EQ(adEvents("primary", "interstitial", "show").size(), 1u);
  ASSERT_NE(ads.fullScreen(), nullptr);
  EXPECT_EQ(ads.fullScreen()->network(), AdNetwork::Primary);
}

}  // namespace
}  // namespace gp::test
