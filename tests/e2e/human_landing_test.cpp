// Mission 1 flown as a person flies it, in process on the real scene: take off, climb to a
// modest height, a gentle descent with the gear down that touches down short of the landing
// zone, the brake on the ground, and a roll into the zone to a stop: the mission completes. And
// the ground a person may touch down on short of the zone, from either end, is level with the
// runway: the gear holds the aircraft at height 2, so higher ground meets the hull.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// The landing zone: its centre line's x and its extent along the runway (world z).
struct Zone {
  float x = 0, nearZ = 0, farZ = 0, halfWidth = 0;
};

Zone landingZone(World& w) {
  GameObject* z = w.findWithTag("landstay");
  auto* box = z ? z->get<BoxCollider>() : nullptr;
  if (!box) return {};
  const Vec3 c = z->transform().position() + box->center;
  return {c.x, c.z - box->size.z * 0.5f, c.z + box->size.z * 0.5f, box->size.x * 0.5f};
}

// One mission scene with its physics and sound.
struct MissionRun {
  std::unique_ptr<audio::AudioSystem> audio = audio::AudioSystem::create(audio::Backend::Headless, assetDir());
  Fixture f;  // after the audio: the world goes first
  PhysicsSystem physics{*f.world};
  explicit MissionRun(int buildIndex) {
    f.world->services().audio = audio.get();
    Settings::SetInt(keys::health_Index, 30000);
    f.world->scenes().loadScene(buildIndex);
  }
  // Past the instructions, as a tap on START would: the flight controls are up.
  bool toTheControls() {
    f.stepSeconds(0.5);
    if (!UiSystem::scriptClick(*f.world, "InstructionClose")) return false;
    f.stepSeconds(1);
    return Game_Manager::instance && Game_Manager::instance->player;
  }
};

// A pilot who watches the height and the speed readout and moves the stick, the throttle and
// the brake as the HUD invites; the dialogs on the way are answered as a person would.
class Pilot {
 public:
  Pilot(Fixture& f, Zone zone) : f_(f), zone_(zone) {}
  bool fly(double seconds) {
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
      if (Game_Manager::isComplete || Game_Manager::isFailed) break;
      act();
      f_.step();
    }
    note(Game_Manager::isComplete ? "complete" : Game_Manager::isFailed ? "failed" : "out of time");
    return Game_Manager::isComplete;
  }
  std::string log;

 private:
  HeliController& heli() { return *Game_Manager::instance->player->get<HeliController>(); }
  void stick(float y) { f_.input.setVirtualStick(Vec2(0, y)); }
  void throttle(float v) { UiSystem::scriptSlider(*f_.world, "throtle_Slider", v); }
  void brake(bool on) {
    if (on == braking_) return;
    braking_ = on;
    on ? UiSystem::scriptPress(*f_.world, "BreakButton") : UiSystem::scriptRelease(*f_.world, "BreakButton");
  }
  void note(const char* what) {
    const Vec3 p = heli().transform().position();
    char line[160];
    std::snprintf(line, sizeof line, "t %.1f %s: y %.2f z %.0f speed %.3f\n", f_.world->runTime(), what, p.y, p.z,
                  heli().speed);
    log += line;
  }
  void act() {
    Game_Manager& gm = *Game_Manager::instance;
    if (gm.alert_fuel && gm.alert_fuel->activeInHierarchy()) {
      UiSystem::scriptClick(*f_.world, "close_fuel_bonus");
      return;
    }
    HeliController& h = heli();
    const Vec3 p = h.transform().position();
    const float before = zone_.nearZ - p.z;  // > 0 short of the zone
    switch (phase_) {
      case 0:  // full throttle down the runway; rotate once the readout passes 180
        throttle(1);
        if (h.displayV / 1.35f >= 185) stick(-0.6f), phase_ = 1, note("rotate");
        break;
      case 1:  // climb to a modest height, then level off
        if (p.y > 9) stick(0), throttle(0.7f), phase_ = 2, note("level");
        break;
      case 2:  // a gentle descent towards a touchdown well short of the zone
        if (before < 260) stick(0.25f), phase_ = 3, note("descend");
        break;
      case 3:  // round out just above the ground and settle onto the wheels
        if (p.y < 3.2f) stick(0.1f), throttle(0.3f), phase_ = 4, note("round out");
        break;
      case 4:  // on the wheels short of the zone: brake
        if (p.y <= 2.05f) {
          note("touchdown");
          if (before <= 0) ADD_FAILURE() << "touched down inside the zone, not short of it";
          stick(0), throttle(0), brake(true), phase_ = 5;
        }
        break;
      case 5:  // braked to a slow roll: let it roll on into the zone
        if (h.speed < 0.3f) brake(false), phase_ = 6, note("rolling");
        break;
      case 6:  // in the zone: brake to a stop
        if (before < -10) brake(true), phase_ = 7, note("in the zone");
        break;
      default:
        break;
    }
  }
  Fixture& f_;
  Zone zone_;
  int phase_ = 0;
  bool braking_ = false;
};

TEST(HumanLanding, TouchdownShortOfTheZoneBrakeAndRollInCompletesMissionOne) {
  MissionRun run(2);
  Fixture& f = run.f;
  ASSERT_TRUE(run.toTheControls());
  Zone zone = landingZone(*f.world);
  ASSERT_LT(zone.nearZ, zone.farZ) << "a landing zone";
  Pilot pilot(f, zone);
  EXPECT_TRUE(pilot.fly(240)) << pilot.log;
}

// What the HUD tells a person on the way down: the height above the ground, and a warning while
// the gear is up near the ground or the brake is held in the air.
TEST(HumanLanding, TheHudShowsTheHeightAndWarnsOfGearUpAndBrakeInTheAir) {
  MissionRun run(2);
  Fixture& f = run.f;
  ASSERT_TRUE(run.toTheControls());
  GameObject& plane = *Game_Manager::instance->player;
  auto& heli = *plane.get<HeliController>();
  GameObject* warning = f.world->findAny("flight_warning");
  GameObject* height = f.world->findAny("heightText");
  ASSERT_TRUE(warning && height);
  auto hover = [&](float y) {
    plane.transform().setPosition(Vec3(0, y, -300));
    heli.rot = Vec3(0);
    heli.speed = 0.5f;
    f.step(2);
  };
  hover(12);
  EXPECT_EQ(height->get<Text>()->text(), "10 m") << "above the gear's resting height";
  EXPECT_FALSE(warning->activeSelf()) << "nothing to warn of";
  heli.isLandingGear = false;
  hover(12);
  ASSERT_TRUE(warning->activeSelf());
  EXPECT_EQ(warning->getInChildren<Text>(true)->text(), "GEAR UP - lower it to land");
  heli.isLandingGear = true;
  ASSERT_TRUE(UiSystem::scriptPress(*f.world, "BreakButton"));
  hover(12);
  EXPECT_EQ(warning->getInChildren<Text>(true)->text(), "BRAKE IN THE AIR - it stalls");
  ASSERT_TRUE(UiSystem::scriptRelease(*f.world, "BreakButton"));
  hover(12);
  EXPECT_FALSE(warning->activeSelf());
}

// Along the runway's line, from each end of the zone out to where a descent from the circuit
// height begins, the ground is at the runway's level.
TEST(HumanLanding, TheGroundShortOfTheZoneIsLevelWithTheRunwayInEveryMission) {
  constexpr float kApproach = 600;  // metres of approach and overrun
  for (int index = 2; index <= 7; ++index) {
    SCOPED_TRACE("mission " + std::to_string(index - 1));
    MissionRun run(index);
    run.f.step(2);
    Zone zone = landingZone(*run.f.world);
    ASSERT_LT(zone.nearZ, zone.farZ);
    int high = 0;
    std::string where;
    for (float d = 0; d <= kApproach; d += 20)
      for (float side : {-1.0f, 0.0f, 1.0f})
        for (float z : {zone.nearZ - d, zone.farZ + d}) {
          RaycastHit hit;
          const Vec3 from(zone.x + side * zone.halfWidth, 300, z);
          if (!Physics::raycast(from, Vec3(0, -1, 0), &hit)) continue;
          if (!hit.gameObject || !hit.gameObject->compareTag("Environment")) continue;  // the aircraft at its start
          if (hit.point.y > 0.25f && high++ < 3)
            where += " (" + std::to_string(int(from.x)) + ", " + std::to_string(int(z)) + ") at " +
                     std::to_string(hit.point.y) + " on " + hit.gameObject->name();
        }
    EXPECT_EQ(high, 0) << "raised ground where a touchdown meets the hull:" << where;
  }
}

}  // namespace
}  // namespace gp::test
