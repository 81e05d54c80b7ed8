#include "game/ads/ads_manager.h"

#include "engine/core/trace.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"

namespace gp {

AdsManager* AdsManager::_instance = nullptr;

GP_REGISTER(AdsManager) {
  c.field("Admob_app_Id", &AdsManager::Admob_app_Id);
  c.field("AdmobBanner", &AdsManager::AdmobBanner);
  c.field("AdmobBannerMedium", &AdsManager::AdmobBannerMedium);
  c.field("AdmobInterital", &AdsManager::AdmobInterital);
  c.field("AdmobRewardedVideo", &AdsManager::AdmobRewardedVideo);
  c.field("VidnetId", &AdsManager::VidnetId);
  c.field("Test_Ads", &AdsManager::Test_Ads);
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
  c.statics([] { AdsManager::_instance = nullptr; });
}

void AdsManager::awake() {
  if (_instance && _instance != this) {
    gameObject().destroy();
    return;
  }
  _instance = this;
  gameObject().dontDestroyOnLoad();
}

void AdsManager::onDestroy() {
  if (_instance == this) _instance = nullptr;
}

bool AdsManager::called(const char* op, bool gated) {
  if (trace::enabled()) trace::emit("call", {{"service", "ads"}, {"operation", op}});
  return !gated || Settings::GetInt(keys::Removeads) == 0;
}

// Until the ad layer lands, operations are recorded only.
void AdsManager::Initialize_AdmobBanner() { called("Initialize_AdmobBanner"); }
void AdsManager::Initialize_AdmobBannerMedium() { called("Initialize_AdmobBannerMedium"); }
void AdsManager::Initialize_AdmobInterstitial() { called("Initialize_AdmobInterstitial"); }
void AdsManager::RequestRewardBasedVideo() { called("RequestRewardBasedVideo"); }
void AdsManager::show_AdmobBanner() { called("show_AdmobBanner"); }
void AdsManager::hide_AdmobBanner() { called("hide_AdmobBanner"); }
void AdsManager::show_AdmobBannerMedium() { called("show_AdmobBannerMedium"); }
void AdsManager::hide_AdmobBannerMedium() { called("hide_AdmobBannerMedium"); }
void AdsManager::Show_AdmobInterstitial() { called("Show_AdmobInterstitial"); }
void AdsManager::Hide_AdmobInterstitial() { called("Hide_AdmobInterstitial"); }
void AdsManager::Show_Admob_RewardVideo() { called("Show_Admob_RewardVideo"); }
void AdsManager::Show_FBBanner() { called("Show_FBBanner"); }
void AdsManager::Hide_FBBanner() { called("Hide_FBBanner"); }
void AdsManager::Show_FBBannerRectangle() { called("Show_FBBannerRectangle"); }
void AdsManager::Hide_FBBannerRectangle() { called("Hide_FBBannerRectangle"); }
void AdsManager::Show_FBIntertial() { called("Show_FBIntertial"); }
void AdsManager::Hide_FBIntertial() { called("Hide_FBIntertial"); }
void AdsManager::Inilize_Vidnet() { called("Inilize_Vidnet"); }
void AdsManager::Show_Vidnet_intertial() { called("Show_Vidnet_intertial"); }
void AdsManager::Rewarded_Vidnet() { called("Rewarded_Vidnet"); }
void AdsManager::Rewarded_Admob_Vidnet() { called("Rewarded_Admob_Vidnet"); }
void AdsManager::Show_Admob_Intertial_Vidnet() { called("Show_Admob_Intertial_Vidnet"); }
void AdsManager::PauseAndExit() { called("PauseAndExit"); }
void AdsManager::Game_OverAndComplete() { called("Game_OverAndComplete"); }
void AdsManager::grant_Reward() { called("grant_Reward", false); }
void AdsManager::unlock_Level() { called("unlock_Level", false); }
void AdsManager::skipLevel_Sucessful() { called("skipLevel_Sucessful", false); }
void AdsManager::skipLevel_failed() { called("skipLevel_failed", false); }
void AdsManager::RateUS() { called("RateUS", false); }
void AdsManager::MoreGames() { called("MoreGames", false); }
void AdsManager::ShareURL() { called("ShareURL", false); }
void AdsManager::PrivicyPolicy() { called("PrivicyPolicy", false); }

}  // namespace gp
