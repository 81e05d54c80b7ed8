#pragma once
// The ad networks' and push service's identifiers, read once from assets/config/ads.json.
// A missing or damaged file logs one line and leaves the built-in house values in use.
#include <string>

namespace gp {

struct AdUnitIds {
  std::string app, banner, rectangle, interstitial, rewarded;
};

struct AdConfig {
  AdUnitIds primary;
  AdUnitIds primaryTest;  // rectangle uses the test banner unit
  std::string secondaryBanner, secondaryInterstitial;  // "APP_PLACEMENT"
  std::string videoGame;
  std::string pushApp;    // UUID
};

const AdConfig& adConfig();

}  // namespace gp
