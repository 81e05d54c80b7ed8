#pragma once
// The persistent owner of the game's advertising. Every operation is traced as
// {"event":"call","service":"ads","operation":NAME} when it is called, before any gate.
// Callers check the stored "AdStatus" == "true" first and reach the manager through Instance().
#include <string>

#include "engine/core/component.h"

namespace gp {

class AdsManager : public Component {
  GP_COMPONENT(AdsManager, Component)
 public:
  // Scene fields.
  std::string Admob_app_Id, AdmobBanner, AdmobBannerMedium, AdmobInterital, AdmobRewardedVideo, VidnetId;
  bool Test_Ads = true;

  static AdsManager* _instance;
  static AdsManager* Instance() { return _instance; }

  void awake() override;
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

 protected:
  // Traces the call; returns false while "Removeads" is not 0 (gated operations then return).
  bool called(const char* op, bool gated = true);
};

}  // namespace gp
