#pragma once
// The persistent owner of the game's advertising over the ad layer (world services): the
// "Removeads" switch, the primary network's ads, the secondary network's signal flags, the
// video network, the rewarded-video grants and the links. Every operation is traced as
// {"event":"call","service":"ads","operation":NAME} when it is called, before any gate.
// Callers check the stored "AdStatus" == "true" first and reach the manager through Instance(world()).
// Identifiers left empty by the scene come from assets/config/ads.json.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/services/ad_layer.h"

namespace gp {

class AdsManager;

// AdsManager's class-wide registry, one per world (World::state).
struct AdsState {
  AdsManager* _instance = nullptr;
};

class AdsManager : public Component {
  GP_COMPONENT(AdsManager, Component)
 public:
  // Scene fields.
  std::string Admob_app_Id, AdmobBanner, AdmobBannerMedium, AdmobInterital, AdmobRewardedVideo, VidnetId;
  bool Test_Ads = true;

  // The primary network's objects (null until created).
  std::shared_ptr<Ad> bannerView, bannerViewMedium, interstitial;
  Ad* rewardBasedVideo = nullptr;  // the layer's shared object

  // Class-wide, kept in the world: the registered manager; with none, the first loaded one is
  // found in `w`, registered and kept across loads.
  static AdsManager*& _instance(World& w) { return w.state<AdsState>()._instance; }
  static AdsManager* Instance(World& w);

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Primary network.
  void Initialize_AdmobBanner();
  void Initialize_AdmobBannerMedium();
  void Initialize_AdmobInterstitial();
  void RequestRewardBasedVideo();
  void show_AdmobBanner();
  void hide_AdmobBanner();
  void show_AdmobBannerMedium();
  void hide_AdmobBannerMedium();
  void Show_AdmobInterstitial();
  void Hide_AdmobInterstitial();
  void Show_Admob_RewardVideo();
  // Secondary network (through signal flags).
  void Show_FBBanner();
  void Hide_FBBanner();
  void Show_FBBannerRectangle();
  void Hide_FBBannerRectangle();
  void Show_FBIntertial();
  void Hide_FBIntertial();
  // Withdraws an interstitial request the host has not served yet ("FB_Inter" and its
  // fallback mark back to 0): a resume in the frame after the pause asked for one.
  void Cancel_FBIntertial();
  // Video network.
  void Inilize_Vidnet();
  void Show_Vidnet_intertial();
  void Rewarded_Vidnet();
  void Rewarded_Admob_Vidnet();
  void Show_Admob_Intertial_Vidnet();
  // Moments.
  void PauseAndExit();
  void Game_OverAndComplete();
  // Rewards and links.
  void grant_Reward();
  void unlock_Level();
  void skipLevel_Sucessful();
  void skipLevel_failed();
  void RateUS();
  void MoreGames();
  void ShareURL();
  void PrivicyPolicy();

  // The video network's rewarded-video result.
  void HandleShowResult(ShowResult result);
  // Primary network events.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(int amount, const std::string& type);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

 protected:
  // Traces the call; returns false while "Removeads" is not 0 (gated operations then return).
  bool called(const char* op, bool gated = true);
  AdLayer* layer() const;
  // Runs `fn` with the layer, guarded; nothing without a layer.
  template <class Fn>
  void withLayer(const char* what, Fn&& fn);
  void setFlag(const char* key);
  void disposeInterstitial();

 private:
  bool rewardHandlersSet_ = false;
  bool rewardEarned_ = false;  // the shown primary video reported its reward
};

// Pays the reward of a finished video inside a mission (the mission manager's grants).
void grantMissionReward(World& world);

}  // namespace gp
