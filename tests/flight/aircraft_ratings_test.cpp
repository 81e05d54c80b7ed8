// The seven aircraft fly as the hangar rates them. Each is flown in the real mission 2 (an air
// start) with the values its template gives it, at full throttle without boost: circling with
// the stick hard over (top speed, turn rate), then pulled fully back (climb rate), then circling
// until the engine is cut, the fuel offer declined (range). The four figures order as the
// store's speed, agility, climb and endurance bars do, and no two aircraft fly alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/physics_system.h"
#include "engine/ui/ui.h"
#include "game/flight/aircraft_handle.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

struct Flown {
  float topSpeed = 0;   // m/s, level
  float turnRate = 0;   // degrees a second, stick hard over
  float climbRate = 0;  // m/s, stick fully back
  float range = 0;      // metres flown until the engine is cut
};

float headingOf(const Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); }
float wrap180(float a) { return a - 360 * std::floor((a + 180) / 360); }

Flown fly(int n) {
  Flown out;
  Fixture f{RunSetup{.physics = true}};
  Settings::SetInt(keys::level_played, 6);  // every mission already paid
  Store_Manager::plane_number(*f.world) = n;
  f.world->scenes().loadScene(3);  // mission 2 starts in the air
  f.step();
  GameObject* aircraft = Game_Manager::instance(*f.world)->Player_Collection[size_t(n)];
  auto* heli = aircraft->get<HeliController>();
  heli->setEnabled(true);  // the mission flies 0..4 only; 5 and 6 are flown here all the same
  f.step();
  Slider* throttle = heli->Throttle;
  Transform& t = aircraft->transform();
  double flown = 0;
  Vec3 last = t.position();
  auto run = [&](float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (Game_Manager::instance(*f.world)->alert_fuel && Game_Manager::instance(*f.world)->alert_fuel->activeSelf())
        Game_Manager::instance(*f.world)->close_fuel_bonus();
      f.step();
      const Vec3 p = t.position();
      flown += glm::length(Vec2(p.x - last.x, p.z - last.z));
      last = p;
    }
  };
  throttle->setValue(throttle->maxValue);
  f.input.setVirtualStick({1, 0});
  run(50);  // the speed eases toward the throttle's (a tenth of the way a second)
  {
    const Vec3 a = t.position();
    const float h = headingOf(t);
    run(2);
    out.topSpeed = glm::length(Vec2(t.position().x - a.x, t.position().z - a.z)) / 2;
    out.turnRate = std::fabs(wrap180(headingOf(t) - h)) / 2;
  }
  f.input.setVirtualStick({0, -1});
  run(3);  // the nose comes up
  {
    const float y = t.position().y;
    run(1);
    out.climbRate = t.position().y - y;
  }
  f.input.setVirtualStick({1, 0});
  for (int s = 0; s < 1200 && !HeliController::isGravity(*f.world); ++s) run(1);
  EXPECT_TRUE(HeliController::isGravity(*f.world)) << "aircraft " << n << ": the engine is cut when the tank is empty";
  EXPECT_FALSE(Game_Manager::isFailed(*f.world)) << "aircraft " << n << " stayed in the mission";
  out.range = float(flown);
  f.input.clearVirtualStick();
  return out;
}

// Where the store rates a above b, the measure of a is above that of b (ties in the bars leave
// the measures free).
template <class Measure>
void ordersAsTheBar(const Flown (&flown)[7], int bar, const char* what, Measure m) {
  for (int a = 0; a < 7; ++a)
    for (int b = 0; b < 7; ++b)
      if (Store_Manager::rating(a, bar) > Store_Manager::rating(b, bar)) {
        EXPECT_GT(m(flown[a]), m(flown[b])) << what << ": aircraft " << a << " is rated " << Store_Manager::rating(a, bar)
                                           << ", aircraft " << b << " " << Store_Manager::rating(b, bar);
      }
}

TEST(AircraftRatings, MeasuredFlightsOrderAsTheHangarBars) {
  Flown flown[7];
  for (int n = 0; n < 7; ++n) {
    flown[n] = fly(n);
    std::printf("aircraft %d: top speed %.1f m/s, turn %.2f deg/s, climb %.2f m/s, range %.0f m\n", n,
                flown[n].topSpeed, flown[n].turnRate, flown[n].climbRate, flown[n].range);
  }
  ordersAsTheBar(flown, 0, "top speed", [](const Flown& f) { return f.topSpeed; });
  ordersAsTheBar(flown, 1, "turn rate", [](const Flown& f) { return f.turnRate; });
  ordersAsTheBar(flown, 2, "climb rate", [](const Flown& f) { return f.climbRate; });
  ordersAsTheBar(flown, 3, "range", [](const Flown& f) { return f.range; });
  // No two alike: each pair differs in at least one figure by more than 2 %.
  for (int a = 0; a < 7; ++a)
    for (int b = a + 1; b < 7; ++b) {
      auto apart = [](float x, float y) { return std::fabs(x - y) > 0.02f * std::max(x, y); };
      const Flown &p = flown[a], &q = flown[b];
      EXPECT_TRUE(apart(p.topSpeed, q.topSpeed) || apart(p.turnRate, q.turnRate) ||
                  apart(p.climbRate, q.climbRate) || apart(p.range, q.range))
          << "aircraft " << a << " and " << b << " fly alike";
    }
}

}  // namespace
}  // namespace gp::test
