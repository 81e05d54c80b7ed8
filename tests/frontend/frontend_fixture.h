#pragma once
// A test world with headless audio and a frozen wall clock, plus helpers to reach the generated
// menu scene's objects by name and drive its buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/ui/ui.h"
#include "game/common/clock.h"
#include "tests/support/fixture.h"

namespace gp::test {

class FrontendFixture : public Fixture {
 public:
  // A whole second, so texts written from it read back exactly.
  static WallTime t0() { return std::chrono::system_clock::from_time_t(1767225600); }  // 2026-01-01

  FrontendFixture() : Fixture(RunSetup{.audio = audio::Backend::Headless}) { setWallClockFrozen(*world, t0()); }
  ~FrontendFixture() { world.reset(); }

  // Loads the generated menu scene and runs its first frame.
  void loadMenu() {
    world->scenes().loadScene(1);
    step();
  }
  GameObject* obj(const std::string& name) const {
    GameObject* g = world->findAny(name);
    EXPECT_NE(g, nullptr) << "no object named " << name;
    return g;
  }
  bool shown(const std::string& name) const {
    GameObject* g = obj(name);
    return g && g->activeInHierarchy();
  }
  std::string textOf(const std::string& name) const {
    GameObject* g = obj(name);
    Text* t = g ? g->get<Text>() : nullptr;
    if (!t && g) t = g->getInChildren<Text>(true);
    EXPECT_NE(t, nullptr) << name << " has no text";
    return t ? t->text() : std::string();
  }
  // Presses and releases the visible button `name` as a tap would.
  void click(const std::string& name) {
    GameObject* g = obj(name);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->activeInHierarchy()) << name << " is hidden";
    Button* b = g->get<Button>();
    ASSERT_NE(b, nullptr) << name << " is not a button";
    b->click();
  }
  int soundsOf(const std::string& clip) const {
    int n = 0;
    for (auto& e : events)
      if (e["event"] == "sound" && e.value("clip", "") == clip) ++n;
    return n;
  }
  int adCalls(const std::string& op) const {
    int n = 0;
    for (auto& e : events)
      if (e["event"] == "call" && e.value("service", "") == "ads" && e.value("operation", "") == op) ++n;
    return n;
  }
};

}  // namespace gp::test
