#pragma once
// The secondary network's two hosts, driven by the stored signal flags the ad manager raises:
// AdViewSceneBanner (the banner) and InterstitialAdScene (the interstitial, with the primary
// and video fallbacks). Each polls its flags every frame, acts, and lowers them.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/services/ad_layer.h"

namespace gp {

class AdViewSceneBanner : public Component {
  GP_COMPONENT(AdViewSceneBanner, Component)
 public:
  std::string placementId;  // "APP_PLACEMENT"; empty: assets/config/ads.json
  std::shared_ptr<Ad> adView;
  AdPosition currentAdViewPosition = AdPosition::Custom;
  bool currentScreenOrientation = true;  // landscape when the banner was last placed

  void awake() override;
  void update() override;
  void onDestroy() override;
  void LoadBanner();
  void ChangePosition();

 private:
  void place(AdPosition p);
  void disposeBanner();
  float seenW_ = 0, seenH_ = 0;
};

class InterstitialAdScene : public Component {
  GP_COMPONENT(InterstitialAdScene, Component)
 public:
  std::string placementId;
  std::shared_ptr<Ad> interstitialAd;
  bool isLoaded = false;
  bool didClose = false;

  void awake() override;
  void update() override;
  void onDestroy() override;
  void LoadInterstitial();
  void ShowInterstitial();

 private:
  void disposeInterstitial();
};

}  // namespace gp
