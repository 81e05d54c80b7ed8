/*
 * Builds the table of ad and push identifiers handed out by adConfig(). Loading starts from the
 * compiled-in set and lays the JSON asset's values over it one by one, so a file that names only a
 * few keys changes only those. The finished table is shared by const reference, so an edit to the
 * file shows only after a restart.
 */
#include "game/ads/ad_config.h"


#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace gp {

namespace {

AdConfig builtIn() {
  AdConfig c;
  c.primary = {"gp-house-primary-app-7f3c21", "gp-house-primary-banner-0001", "gp-house-primary-rectangle-0002",
               "gp-house-primary-interstitial-0003", "gp-house-primary-rewarded-0004"};
  c.primaryTest = {"test-primary-app", "test-primary-banner", "test-primary-banner", "test-primary-interstitial",
                   "test-primary-rewarded"};
  c.secondaryBanner = "4807_1101";
  c.secondaryInterstitial = "4807_1102";
  c.videoGame = "3261907";
  c.pushApp = "6a1f4c2e-93b7-4d0a-8e15-2c7b9f04d3a8";
  return c;
}

// A missing section, a value that is not a string or an empty string leaves out as it was: with
// "banner": 5 the built-in banner stays.
void readText(const nlohmann::json& j, const char* section, const char* key, std::string& out) {
  if (!j.contains(section) || !j[section].is_object()) return;
  const auto& s = j[section];
  if (s.contains(key) && s[key].is_string() && !s[key].get<std::string>().empty()) out = s[key].get<std::string>();
}

AdConfig load() {
  AdConfig c = builtIn();
  try {
    nlohmann::json j = loadJsonAsset("config/ads.json");
    readText(j, "primary", "app", c.primary.app);
    readText(j, "primary", "banner", c.primary.banner);
    readText(j, "primary", "rectangle", c.primary.rectangle);
    readText(j, "primary", "interstitial", c.primary.interstitial);
    readText(j, "primary", "rewarded", c.primary.rewarded);
    readText(j, "primary_test", "app", c.primaryTest.app);
    readText(j, "primary_test", "banner", c.primaryTest.banner);
    // Copied after the banner is read, so a test banner given in the file serves the rectangle
    // too.
    c.primaryTest.rectangle = c.primaryTest.banner;
    readText(j, "primary_test", "interstitial", c.primaryTest.interstitial);
    readText(j, "primary_test", "rewarded", c.primaryTest.rewarded);
    readText(j, "secondary", "banner", c.secondaryBanner);
    readText(j, "secondary", "interstitial", c.secondaryInterstitial);
    readText(j, "video", "game", c.videoGame);
    readText(j, "push", "app", c.pushApp);
  } catch (const std::exception& e) {
    logLine(std::string("Ad identifiers: built-in values in use (") + e.what() + ")");
  }
  return c;
}

}  // namespace

const AdConfig& adConfig() {
  static const AdConfig c = load();  // read once, on first use
  return c;
}

}  // namespace gp
