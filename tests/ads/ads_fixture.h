#pragma once
// A world with the headless ad layer (stepped on real frame time before each frame), a log
// capture, and the ad scene objects: the manager, adInitialize and the two hosts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/ad_layer.h"
#include "game/ads/ads_manager.h"
#include "game/progress/keys.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp::test {

class AdsFixture : public FrontendFixture {
 public:
  AdsFixture() {
    world->services().ads = &ads;
    Settings::SetString(keys::AdStatus, "true");
    logSink = addLogSink([this](std::string_view l) { logs.emplace_back(l); });
  }
  ~AdsFixture() {
    removeLogSink(logSink);
    world.reset();
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (AdLayer* l = world->services().ads) l->update(1.0f / 60);
      step();
    }
  }
  void seconds(double s) { frames(int(s * 60 + 0.5)); }
  // The ad objects as the generated template places them.
  static nlohmann::json adObjects(bool hosts = true) {
    auto objs = nlohmann::json::array({
        {{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}},
        {{"name", "adInitialize"}, {"components", {{{"type", "adInitialize"}}}}},
    });
    if (hosts) {
      objs.push_back({{"name", "AdViewSceneBanner"}, {"components", {{{"type", "AdViewSceneBanner"}}}}});
      objs.push_back({{"name", "InterstitialAdScene"}, {"components", {{{"type", "InterstitialAdScene"}}}}});
    }
    return objs;
  }
  void loadAdScene(bool hosts = true, int index = 2) { load({{"name", "Ads"}, {"objects", adObjects(hosts)}}, index); }
  // Adds the ad objects to the scene that is loaded (the menu).
  void addAdObjects(bool hosts = true) {
    for (auto& o : adObjects(hosts)) {
      GameObject* g = world->create(o["name"].get<std::string>());
      g->addByName(o["components"][0]["type"].get<std::string>());
    }
  }
  std::vector<nlohmann::json> adEvents(const std::string& network, const std::string& format,
                                       const std::string& action) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
      if (e["event"] == "ad" && e["network"] == network && e["format"] == format && e["action"] == action)
        out.push_back(e);
    return out;
  }
  bool logged(const std::string& line) const { return std::count(logs.begin(), logs.end(), line) > 0; }
  int loggedCount(const std::string& line) const { return int(std::count(logs.begin(), logs.end(), line)); }
  AdsManager& manager() const {
    AdsManager* m = AdsManager::Instance(*world);
    EXPECT_NE(m, nullptr);
    return *m;
  }

  HeadlessAdLayer ads;
  std::vector<std::string> logs;
  int logSink = 0;
};

}  // namespace gp::test
