/*
 * Puts every ad request of the game behind one manager per world, which survives scene changes.
 * Primary ads are objects it creates, shows and replaces itself; the secondary network is driven
 * by raising stored flags that other components poll; the video network is called through the ad
 * layer and serves as a fallback. Reward videos from either network end in skipLevel_Sucessful or
 * skipLevel_failed, which settle a pending level skip or pay a reward. Requests pass through
 * called(), which traces them and checks the ad-removal setting, and layer work runs through
 * withLayer, which does nothing when the run has no ads.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "game/ads/ad_config.h"
#include "game/common/frontend_state.h"
#include "game/common/links.h"
#include "game/common/store_state.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {

GP_REGISTER(AdsManager) {
  c.field("Admob_app_Id", &AdsManager::Admob_app_Id);
  c.field("AdmobBanner", &AdsManager::AdmobBanner);
  c.field("AdmobBannerMedium", &AdsManager::AdmobBannerMedium);
  c.field("AdmobInterital", &AdsManager::AdmobInterital);
  c.field("AdmobRewardedVideo", &AdsManager::AdmobRewardedVideo);
  c.field("VidnetId", &AdsManager::VidnetId);
  c.field("Test_Ads", &AdsManager::Test_Ads);
// The op name is the method name turned into text, so renaming a method also renames the op that
// scenes and call() use.
#define GP_AD_OP(name) c.op(#name, &AdsManager::name);
  GP_AD_OP(Initialize_AdmobBanner) GP_AD_OP(Initialize_AdmobBannerMedium) GP_AD_OP(Initialize_AdmobInterstitial)
  GP_AD_OP(RequestRewardBasedVideo) GP_AD_OP(show_AdmobBanner) GP_AD_OP(hide_AdmobBanner)
  GP_AD_OP(show_AdmobBannerMedium) GP_AD_OP(hide_AdmobBannerMedium) GP_AD_OP(Show_AdmobInterstitial)
  GP_AD_OP(Hide_AdmobInterstitial) GP_AD_OP(Show_Admob_RewardVideo) GP_AD_OP(Show_FBBanner) GP_AD_OP(Hide_FBBanner)
  GP_AD_OP(Show_FBBannerRectangle) GP_AD_OP(Hide_FBBannerRectangle) GP_AD_OP(Show_FBIntertial)
  GP_AD_OP(Hide_FBIntertial) GP_AD_OP(Inilize_Vidnet) GP_AD_OP(Show_Vidnet_intertial) GP_AD_OP(Rewarded_Vidnet)
  GP_AD_OP(Rewarded_Admob_Vidnet) GP_AD_OP(Show_Admob_Intertial_Vidnet) GP_AD_OP(PauseAndExit)
  GP_AD_OP(Game_OverAndComplete) GP_AD_OP(grant_Reward) GP_AD_OP(unlock_Level) GP_AD_OP(skipLevel_Sucessful)
  GP_AD_OP(skipLevel_failed) GP_AD_OP(RateUS) GP_AD_OP(MoreGames) GP_AD_OP(ShareURL) GP_AD_OP(PrivicyPolicy)
#undef GP_AD_OP
}

AdsManager* AdsManager::Instance(World& w) {
  // A reference to the world's own slot, so assigning to it registers the manager. Another
  // component's awake may ask before the manager's awake has run; the search then registers it
  // early. The result is null when the world has no manager.
  AdsManager*& registered = _instance(w);
  if (registered) return registered;
  if (auto* found = w.findComponent<AdsManager>(true)) {
    registered = found;
    found->gameObject().dontDestroyOnLoad();
  }
  return registered;
}

void AdsManager::awake() {
  // 1 is the one value that silences ads for good; anything else starts allowed.
  if (Settings::GetInt(keys::Removeads) != 1) {
    Settings::SetInt(keys::Removeads, 0);
    Settings::Save();
  }
  AdsManager*& registered = _instance(world());
  if (!registered) {
    // The first manager to get here takes the slot. If Instance() registered this one earlier,
    // neither branch applies and the setup below still runs. A different manager, such as one in a
    // scene loaded again, destroys its own object and leaves before touching any identifiers.
    registered = this;
    gameObject().dontDestroyOnLoad();
  } else if (registered != this) {
    gameObject().destroy();
    return;
  }
  const AdConfig& cfg = adConfig();
  // Only empty fields are filled, so identifiers set in the scene win over the configuration.
  auto fill = [](std::string& field, const std::string& value) {
    if (field.empty()) field = value;
  };
  fill(Admob_app_Id, cfg.primary.app);
  fill(AdmobBanner, cfg.primary.banner);
  fill(AdmobBannerMedium, cfg.primary.rectangle);
  fill(AdmobInterital, cfg.primary.interstitial);
  fill(AdmobRewardedVideo, cfg.primary.rewarded);
  fill(VidnetId, cfg.videoGame);
}

void AdsManager::start() {
  // A duplicate that awake has marked for destruction must not initialize the network a second
  // time.
  if (_instance(world()) != this) return;
  withLayer("initialize", [&](AdLayer& l) {
    if (Test_Ads) Admob_app_Id = adConfig().primaryTest.app;
    l.initializePrimary(Admob_app_Id);
  });
}

void AdsManager::onDestroy() {
  // A duplicate being destroyed must leave the slot alone, or the surviving manager would be
  // unregistered.
  if (_instance(world()) != this) return;
  _instance(world()) = nullptr;
  // These three belong to the manager, so they are destroyed with it; entries that were never
  // created are null and skipped.
  for (auto* ad : {&bannerView, &bannerViewMedium, &interstitial})
    if (*ad) (*ad)->destroy(), ad->reset();
  // The shared rewarded object outlives the manager: drop the handlers that point here.
  if (rewardBasedVideo) {
    rewardBasedVideo->onLoaded = nullptr, rewardBasedVideo->onFailedToLoad = nullptr;
    rewardBasedVideo->onOpened = nullptr, rewardBasedVideo->onStarted = nullptr;
    rewardBasedVideo->onRewarded = nullptr, rewardBasedVideo->onClosed = nullptr;
    rewardBasedVideo->onLeftApplication = nullptr;
  }
}

// Returns whether the operation may go on. The trace line is written before the check, so a
// request that ad removal blocks still appears in the trace. Callers that pass false for gated
// ignore the result, because hiding, loading, rewards and links must work with Removeads at 1 as
// well.
bool AdsManager::called(const char* op, bool gated) {
  if (trace::enabled()) trace::emit("call", {{"service", "ads"}, {"operation", op}});
  return !gated || Settings::GetInt(keys::Removeads) == 0;
}

AdLayer* AdsManager::layer() const { return world().services().ads; }

template <class Fn>
void AdsManager::withLayer(const char* what, Fn&& fn) {
  // Callers rely on fn running before this returns: several set a local such as shown inside it
  // and read it straight afterwards. Without a layer fn is not run, so that local keeps its
  // initial false.
  AdLayer* l = layer();
  if (!l) return;  // no ad layer in this run: ads are simply absent
  guarded(this, what, [&] { fn(*l); });
}

void AdsManager::setFlag(const char* key) {
  // Saved at once. The flag stays at 1 until a host lowers it, so raising it twice before then
  // still makes one request.
  Settings::SetInt(key, 1);
  Settings::Save();
}

// ---- primary network ------------------------------------------------------------------------

void AdsManager::Initialize_AdmobBanner() {
  called("Initialize_AdmobBanner", false);
  withLayer("Initialize_AdmobBanner", [&](AdLayer& l) {
    // Test mode overwrites the field itself, so later reloads use the test unit as well.
    if (Test_Ads) AdmobBanner = adConfig().primaryTest.banner;
    if (bannerView) bannerView->destroy();  // never two banners alive
    bannerView = l.create(AdNetwork::Primary, AdFormat::Banner, AdmobBanner);
    bannerView->setPosition(AdPosition::TopLeft);
    bannerView->load();
    // Loading starts now but the banner stays out of sight until show_AdmobBanner.
    bannerView->hide();
  });
}

void AdsManager::Initialize_AdmobBannerMedium() {
  called("Initialize_AdmobBannerMedium", false);
  withLayer("Initialize_AdmobBannerMedium", [&](AdLayer& l) {
    if (Test_Ads) AdmobBannerMedium = adConfig().primaryTest.rectangle;
    // The previous rectangle is destroyed before its pointer is replaced, so it cannot linger on
    // screen with nothing left to hide it.
    if (bannerViewMedium) bannerViewMedium->destroy();
    bannerViewMedium = l.create(AdNetwork::Primary, AdFormat::Rectangle, AdmobBannerMedium);
    bannerViewMedium->setPosition(AdPosition::BottomRight);
    bannerViewMedium->load();
    bannerViewMedium->hide();
  });
}

void AdsManager::Initialize_AdmobInterstitial() {
  called("Initialize_AdmobInterstitial", false);
  withLayer("Initialize_AdmobInterstitial", [&](AdLayer& l) {
    if (Test_Ads) AdmobInterital = adConfig().primaryTest.interstitial;
    // The old object goes first (it may be the one whose close brought us here: the layer
    // releases it after that callback); its late events are dropped.
    disposeInterstitial();
    interstitial = l.create(AdNetwork::Primary, AdFormat::Interstitial, AdmobInterital);
    // The handlers are attached before load(), so an event raised during loading already finds
    // them. They capture this, which is why onDestroy destroys the ad.
    interstitial->onLoaded = [this] { HandleOnAdLoaded(); };
    interstitial->onFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad(m); };
    interstitial->onOpened = [this] { HandleOnAdOpened(); };
    interstitial->onClosed = [this] { HandleOnAdClosed(); };
    interstitial->load();
  });
}

void AdsManager::disposeInterstitial() {
  // Does nothing when there is no interstitial, so it can be called at any time, also twice in a
  // row.
  if (interstitial) interstitial->destroy();
  interstitial.reset();
}

void AdsManager::RequestRewardBasedVideo() {
  called("RequestRewardBasedVideo", false);
  withLayer("RequestRewardBasedVideo", [&](AdLayer& l) {
    // The layer owns this object and hands out the same one each time, so the manager keeps a
    // plain pointer and must not destroy it.
    rewardBasedVideo = &l.primaryRewarded();
    if (!rewardHandlersSet_) {  // once: a second subscription would pay twice
      rewardHandlersSet_ = true;
      Ad& r = *rewardBasedVideo;
      r.onLoaded = [this] { HandleRewardBasedVideoLoaded(); };
      r.onFailedToLoad = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
      r.onOpened = [this] { HandleRewardBasedVideoOpened(); };
      r.onStarted = [this] { HandleRewardBasedVideoStarted(); };
      r.onRewarded = [this](int a, const std::string& t) { HandleRewardBasedVideoRewarded(a, t); };
      r.onClosed = [this] { HandleRewardBasedVideoClosed(); };
      r.onLeftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
    }
    if (Test_Ads) AdmobRewardedVideo = adConfig().primaryTest.rewarded;
    rewardBasedVideo->load(AdmobRewardedVideo);
  });
}

void AdsManager::show_AdmobBanner() {
  if (!called("show_AdmobBanner")) return;
  withLayer("show_AdmobBanner", [&](AdLayer&) { if (bannerView) bannerView->show(); });
}

void AdsManager::hide_AdmobBanner() {
  called("hide_AdmobBanner", false);
  withLayer("hide_AdmobBanner", [&](AdLayer&) { if (bannerView) bannerView->hide(); });
}

void AdsManager::show_AdmobBannerMedium() {
  if (!called("show_AdmobBannerMedium")) return;
  withLayer("show_AdmobBannerMedium", [&](AdLayer&) { if (bannerViewMedium) bannerViewMedium->show(); });
}

void AdsManager::hide_AdmobBannerMedium() {
  called("hide_AdmobBannerMedium", false);
  // Without a layer there is nothing to hide and no reason to go on to the rebuild below.
  if (!layer()) return;
  withLayer("hide_AdmobBannerMedium", [&](AdLayer&) {
    if (!bannerViewMedium) return;
    bannerViewMedium->hide();
    bannerViewMedium->destroy();
    bannerViewMedium.reset();
  });
  Initialize_AdmobBannerMedium();  // a fresh hidden rectangle loads again, even after a failure
}

void AdsManager::Show_AdmobInterstitial() {
  if (!called("Show_AdmobInterstitial")) return;
  withLayer("Show_AdmobInterstitial", [&](AdLayer&) {
    // An interstitial that is not ready is passed over silently, with no other network tried;
    // Show_Admob_Intertial_Vidnet is the variant with a fallback.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
  });
}

void AdsManager::Hide_AdmobInterstitial() {
  called("Hide_AdmobInterstitial", false);
  withLayer("Hide_AdmobInterstitial", [&](AdLayer&) { disposeInterstitial(); });
}

void AdsManager::Show_Admob_RewardVideo() {
  // Not gated: reward videos stay available after ads have been removed.
  called("Show_Admob_RewardVideo", false);
  bool shown = false;
  withLayer("Show_Admob_RewardVideo", [&](AdLayer&) {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) shown = rewardBasedVideo->show();
  });
  // When nothing could be shown this call only starts a load, so the player sees no video now but
  // a later call may find one ready.
  if (!shown && layer()) RequestRewardBasedVideo();
}

// ---- secondary network: signal flags for the hosts ------------------------------------------

void AdsManager::Show_FBBanner() {
  if (called("Show_FBBanner")) setFlag(keys::LoadfbBanner);
}
void AdsManager::Hide_FBBanner() {
  if (called("Hide_FBBanner")) setFlag(keys::DestroyefbBanner);
}
void AdsManager::Show_FBBannerRectangle() {
  if (called("Show_FBBannerRectangle")) setFlag(keys::LoadfbBannerMedium);
}
void AdsManager::Hide_FBBannerRectangle() {
  if (called("Hide_FBBannerRectangle")) setFlag(keys::DestroyefbBannerMedium);
}
void AdsManager::Show_FBIntertial() {
  if (called("Show_FBIntertial")) setFlag(keys::FB_Inter);
}
void AdsManager::Hide_FBIntertial() {
  if (called("Hide_FBIntertial")) setFlag(keys::FB_InterDestroye);
}
void AdsManager::Cancel_FBIntertial() {
  called("Cancel_FBIntertial", false);
  // With no request waiting, admob_Vidnet is left untouched. Otherwise both flags are lowered
  // together, so the marker set by PauseAndExit does not carry over to a later, unrelated request.
  if (Settings::GetInt(keys::FB_Inter) == 0) return;
  Settings::SetInt(keys::FB_Inter, 0);
  Settings::SetInt(keys::admob_Vidnet, 0);
  Settings::Save();
}

// ---- video network --------------------------------------------------------------------------

void AdsManager::Inilize_Vidnet() {
  if (!called("Inilize_Vidnet")) return;
  withLayer("Inilize_Vidnet", [&](AdLayer& l) { l.initializeVideo(VidnetId, false); });
}

void AdsManager::Show_Vidnet_intertial() {
  if (!called("Show_Vidnet_intertial")) return;
  withLayer("Show_Vidnet_intertial", [&](AdLayer& l) {
    // The null callback means nobody hears how the video ended, so this path never pays a reward.
    if (l.isReady("video")) l.showVideo("", nullptr);
  });
}

void AdsManager::Show_Admob_Intertial_Vidnet() {
  if (!called("Show_Admob_Intertial_Vidnet")) return;
  withLayer("Show_Admob_Intertial_Vidnet", [&](AdLayer& l) {
    // The primary interstitial comes first; the video network is asked only when that one is
    // absent or not loaded.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    else if (l.isReady("video")) l.showVideo("", nullptr);
  });
}

void AdsManager::Rewarded_Vidnet() {
  called("Rewarded_Vidnet", false);
  // Fetched outside the guarded block as well, so the failure path below can tell a run without
  // ads from a video that was not ready.
  AdLayer* l = layer();
  bool shown = false;
  withLayer("Rewarded_Vidnet", [&](AdLayer& l) {
    if (!l.isReady("rewardedVideo")) return;
    // The result can arrive after this manager is gone. The callback therefore holds a reference
    // to the object rather than this, and looks the component up again before using it.
    ObjectRef self(&gameObject());
    shown = l.showVideo("rewardedVideo", [self](ShowResult r) {
      if (GameObject* g = self.get())
        if (auto* m = g->get<AdsManager>()) m->HandleShowResult(r);
    });
  });
  // A video that never started has no result to wait for, so the failure is recorded here. One
  // that did start reports through HandleShowResult instead.
  if (!shown) {
    if (!l) logLine("Rewarded video: no ad layer in this run");
    skipLevel_failed();
  }
}

void AdsManager::Rewarded_Admob_Vidnet() {
  called("Rewarded_Admob_Vidnet", false);
  bool shown = false;
  withLayer("Rewarded_Admob_Vidnet", [&](AdLayer&) {
    // The primary video is tried first. If it cannot play, a fresh load is requested for next time
    // and the video network steps in now; Rewarded_Vidnet then records the failure if that has
    // nothing either.
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) shown = rewardBasedVideo->show();
  });
  if (shown) return;
  RequestRewardBasedVideo();
  Rewarded_Vidnet();
}

void AdsManager::HandleShowResult(ShowResult result) {
  // A finished video pays and a failed one is recorded as a failure; a skipped one is only logged
  // and changes no stored value.
  switch (result) {
    case ShowResult::Failed:
      logLine("The ad failed to be shown.");
      skipLevel_failed();
      break;
    case ShowResult::Skipped:
      logLine("The ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      logLine("The ad was successfully shown.");
      skipLevel_Sucessful();
      break;
  }
}

// ---- moments --------------------------------------------------------------------------------

void AdsManager::PauseAndExit() {
  if (!called("PauseAndExit")) return;
  guarded(this, "PauseAndExit", [&] {
    // The marker goes up before Show_FBIntertial raises FB_Inter, so whoever sees the request
    // finds the marker already stored.
    setFlag(keys::admob_Vidnet);
    Show_FBIntertial();
  });
}

void AdsManager::Game_OverAndComplete() {
  if (!called("Game_OverAndComplete")) return;
  guarded(this, "Game_OverAndComplete", [&] {
    // Ends here only if show() reports success. An interstitial that is loaded but refuses to show
    // still falls through to the secondary network, with vidnet set as its marker.
    if (interstitial && interstitial->isLoaded() && interstitial->show()) return;
    setFlag(keys::vidnet);
    Show_FBIntertial();
  });
}

// ---- rewards --------------------------------------------------------------------------------

void AdsManager::skipLevel_Sucessful() {
  called("skipLevel_Sucessful", false);
  // SkipLevel at 1 means a level skip is waiting for this video. It becomes 2 here and 3 in
  // skipLevel_failed, and no other reward is paid. With any other value, such as 0, the video was
  // watched for a reward.
  if (Settings::GetInt(keys::SkipLevel) == 1) {
    Settings::SetInt(keys::SkipLevel, 2);
    Settings::Save();
  } else {
    grant_Reward();
  }
}

void AdsManager::skipLevel_failed() {
  called("skipLevel_failed", false);
  // Cleared even when no skip is pending, so that the next reward video is not taken for a level
  // unlock.
  world().state<MenuState>().is_videoForlevel = false;
  if (Settings::GetInt(keys::SkipLevel) == 1) Settings::SetInt(keys::SkipLevel, 3);
  Settings::Save();
}

void AdsManager::grant_Reward() {
  called("grant_Reward", false);
  guarded(this, "grant_Reward", [&] {
    // Outside the menu the reward belongs to the mission. In the menu the state flags decide, in
    // order: cash, then a level, then a life. With both coin_reward and is_videoForlevel set, only
    // the 10000 cash is paid.
    if (world().scenes().currentName() != "Menu") {
      grantMissionReward(world());
      return;
    }
    logLine("rewarded....");
    const StoreState& store = world().state<StoreState>();
    const MenuState& menu = world().state<MenuState>();
    if (store.coin_reward) {
      if (store.instance) store.instance->call("Update_Cash", 10000);
      else logLine("Rewarded cash: no store in the menu scene");
    } else if (menu.is_videoForlevel) {
      logLine("is video level");
      unlock_Level();
      if (menu.instance) menu.instance->call("close_videoPanel");
    } else {
      if (store.instance) store.instance->call("reward_life");
      else logLine("Rewarded life: no store in the menu scene");
    }
  });
}

void AdsManager::unlock_Level() {
  called("unlock_Level", false);
  guarded(this, "unlock_Level", [&] {
    int k = Settings::GetInt(keys::level_Unlocked);
    // Unlocking needs a current level of at least 1 and a next one in the table. With 10 missions,
    // 4 becomes 5 and the menu's level5_Button is called, while 10 stays 10 and nothing is called.
    if (k < 1 || k >= MissionTable::get().count()) return;
    Settings::SetInt(keys::level_Unlocked, k + 1);
    // Stored before the menu is told, so the refresh reads the new level. The unlock also holds
    // when no menu is registered.
    Settings::Save();
    Component* menu = world().state<MenuState>().instance;
    if (!menu) return;
    menu->call("level_unlocked_refresh");
    menu->call("level" + std::to_string(k + 1) + "_Button");
  });
}

// ---- links ----------------------------------------------------------------------------------

void AdsManager::RateUS() {
  called("RateUS", false);
  // The store page is built from the running app's own identifier. Like the other links, it works
  // whether or not ads have been removed.
  guarded(this, "RateUS", [this] { appServices(*this).openURL(links::storeDetails(appServices(*this).identifier())); });
}

void AdsManager::MoreGames() {
  called("MoreGames", false);
  guarded(this, "MoreGames", [this] { appServices(*this).openURL(links::developerPage()); });
}

void AdsManager::ShareURL() {
  called("ShareURL", false);
  guarded(this, "ShareURL", [this] {
    SocialNetworks::ShareURL(*this, appServices(*this).productName(), links::storeDetails(appServices(*this).identifier()));
  });
}

void AdsManager::PrivicyPolicy() {
  called("PrivicyPolicy", false);
  guarded(this, "PrivicyPolicy", [this] { appServices(*this).openURL(links::privacyPage()); });
}

// ---- primary network events -----------------------------------------------------------------

void AdsManager::HandleOnAdLoaded() { logLine("HandleAdLoaded event received"); }
void AdsManager::HandleOnAdFailedToLoad(const std::string& message) {
  logLine("HandleFailedToReceiveAd event received with message: " + message);
}
void AdsManager::HandleOnAdOpened() { logLine("HandleAdOpened event received"); }
void AdsManager::HandleOnAdClosed() {
  logLine("HandleAdClosed event received");
  // Each close starts loading a replacement, so another interstitial can be ready for the next
  // request.
  Initialize_AdmobInterstitial();
}
void AdsManager::HandleRewardBasedVideoLoaded() { logLine("HandleRewardBasedVideoLoaded event received"); }
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  logLine("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void AdsManager::HandleRewardBasedVideoOpened() {
  // Starts each viewing without a reward, so one left over from an earlier video cannot count for
  // this one.
  rewardEarned_ = false;
  logLine("HandleRewardBasedVideoOpened event received");
}
void AdsManager::HandleRewardBasedVideoStarted() { logLine("HandleRewardBasedVideoStarted event received"); }
void AdsManager::HandleRewardBasedVideoRewarded(int amount, const std::string& type) {
  // Only remembers that the reward was earned; payment waits for the close event. The network's
  // amount and type go to the log and do not affect what is paid.
  rewardEarned_ = true;
  logLine("HandleRewardBasedVideoRewarded event received for " + std::to_string(amount) + " " + type);
}
void AdsManager::HandleRewardBasedVideoClosed() {
  logLine("HandleRewardBasedVideoClosed event received");
  // The flag is copied and cleared before anything else is called, so one viewing pays at most
  // once. Opened, rewarded, closed takes it from false to true and back to false, with the copy
  // still true for the check below.
  bool earned = rewardEarned_;
  rewardEarned_ = false;
  RequestRewardBasedVideo();
  // Only a video watched to its reward pays; one closed early pays nothing.
  if (earned) skipLevel_Sucessful();
}
void AdsManager::HandleRewardBasedVideoLeftApplication() {
  logLine("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace gp
