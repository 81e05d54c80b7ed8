// Mission 1 flown as a person flies it, in process on the real scene: take off from the strip,
// a circuit at a modest height, a gentle descent with the gear down that touches down short of
// the landing zone, the brake on the ground, and a roll into the zone to a stop: the mission
// completes. And the ground a person may touch down on short of the zone, from either end, is
// level with the runway: the gear holds the aircraft at height 2, so higher ground meets the hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_system.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "game/flight/heli_controller.h"
#include "game/flight/instruments.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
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
  Fixture f{RunSetup{.audio = audio::Backend::Headless, .physics = true}};
  explicit MissionRun(int buildIndex, int aircraft = 0) {
    Store_Manager::plane_number((*f.world)) = aircraft;
    Settings::SetInt(keys::health_Index, 30000);
    f.world->scenes().loadScene(buildIndex);
  }
  // Past the instructions, as a tap on START would: the flight controls are up.
  bool toTheControls() {
    f.stepSeconds(0.5);
    if (!UiSystem::scriptClick(*f.world, "InstructionClose")) return false;
    f.stepSeconds(1);
    return Game_Manager::instance(*f.world) && Game_Manager::instance(*f.world)->player;
  }
};

// A pilot who watches the height and the speed readout and moves the stick, the throttle and
// the brake as the HUD invites: a take-off from the strip, a wide circuit at a modest height
// (out past the runway's far end, back along its side, round onto its line far out), a gentle
// descent with the gear down that touches down short of the landing zone, the brake on the
// ground and a roll into the zone. The dialogs on the way are answered as a person would.
class Pilot {
 public:
  Pilot(Fixture& f, Zone zone) : f_(f), zone_(zone) {
    circuit_ = {Vec3(zone.x - 200, 30, zone.farZ + 100), Vec3(zone.x - 200, 30, zone.nearZ - 400),
                Vec3(zone.x - 40, 22, zone.nearZ - 560)};
  }
  bool fly(double seconds) {
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
      if (Game_Manager::isComplete(*f_.world) || Game_Manager::isFailed(*f_.world)) break;
      act();
      f_.step();
    }
    note(Game_Manager::isComplete(*f_.world) ? "complete" : Game_Manager::isFailed(*f_.world) ? "failed" : "out of time");
    return Game_Manager::isComplete(*f_.world);
  }
  std::string log;
  float touchdownShort = -1;    // metres short of the zone at the touchdown
  float touchdownOffLine = 1e9;  // metres from the runway's centre line

 private:
  HeliController& heli() { return *Game_Manager::instance(*f_.world)->player->get<HeliController>(); }
  void stick(float x, float y) { f_.input.setVirtualStick(Vec2(std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f))); }
  void throttle(float v) { UiSystem::scriptSlider(*f_.world, "throtle_Slider", v); }
  void brake(bool on) {
    if (on == braking_) return;
    braking_ = on;
    on ? UiSystem::scriptPress(*f_.world, "BreakButton") : UiSystem::scriptRelease(*f_.world, "BreakButton");
  }
  void note(const char* what) {
    const Vec3 p = heli().transform().position();
    char line[160];
    std::snprintf(line, sizeof line, "t %.1f %s: x %.0f y %.2f z %.0f speed %.3f\n", f_.world->runTime(), what, p.x,
                  p.y, p.z, heli().speed);
    log += line;
  }
  // The stick that turns towards `to` and holds `height` (pulling back climbs).
  void head(const Vec3& to, float height) {
    HeliController& h = heli();
    const Vec3 p = h.transform().position();
    float err = std::atan2(to.x - p.x, to.z - p.z) * 57.2958f - h.rot.y;
    err = std::remainder(err, 360.0f);
    stick(err / 25, 0.08f * (p.y - height));
  }
  void act() {
    Game_Manager& gm = *Game_Manager::instance(*f_.world);
    if (gm.alert_fuel && gm.alert_fuel->activeInHierarchy()) {
      UiSystem::scriptClick(*f_.world, "close_fuel_bonus");
      return;
    }
    if (UiSystem::scriptClick(*f_.world, "LandingInstructionClose")) note("landing instructions read");
    HeliController& h = heli();
    const Vec3 p = h.transform().position();
    const float before = zone_.nearZ - p.z;  // > 0 short of the zone
    const Vec3 aim(zone_.x, 2, p.z + 120);  // a point on the runway's line ahead
    switch (phase_) {
      case 0:  // full throttle down the strip; rotate once the readout passes 180
        throttle(1);
        if (h.displayV / 1.35f >= 185) stick(0, -0.6f), phase_ = 1, note("rotate");
        break;
      case 1:  // climb out straight ahead
        if (p.y > 15) phase_ = 2, note("circuit");
        break;
      case 2:  // the circuit, corner by corner
        head(circuit_[leg_], circuit_[leg_].y);
        if (glm::length(Vec2(circuit_[leg_].x - p.x, circuit_[leg_].z - p.z)) < 70 && ++leg_ == circuit_.size())
          throttle(0.8f), phase_ = 3, note("final");
        break;
      case 3:  // on the runway's line, down a shallow slope to a touchdown well short of the zone
        head(aim, 2 + std::max(0.0f, before - 160) * 0.05f);
        if (before < 700 && p.y < 3.2f) throttle(0.3f), phase_ = 4, note("round out");
        break;
      case 4:  // just above the ground: settle onto the wheels
        stick((aim.x - p.x) / 60, 0.2f);
        if (p.y <= 2.05f) {
          note("touchdown");
          touchdownShort = before;
          touchdownOffLine = std::fabs(p.x - zone_.x);
          stick(0, 0), throttle(0), brake(true), phase_ = 5;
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
  std::vector<Vec3> circuit_;
  size_t leg_ = 0;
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
  EXPECT_TRUE(pilot.fly(300)) << pilot.log;
  EXPECT_GT(pilot.touchdownShort, 0) << "touched down short of the zone\n" << pilot.log;
  EXPECT_LT(pilot.touchdownOffLine, zone.halfWidth) << "touched down on the runway\n" << pilot.log;
}

// The zone completes a mission for an aircraft on its wheels only: floating slowly over the paint
// at the heights the zone's box used to reach (up to 3 m) does nothing; braked to a stop with the
// wheels a hand's breadth above the paint, it settles onto them and completes.
TEST(HumanLanding, TheZoneCompletesOnlyWithTheWheelsOnIt) {
  MissionRun run(2);
  Fixture& f = run.f;
  ASSERT_TRUE(run.toTheControls());
  Zone zone = landingZone(*f.world);
  ASSERT_LT(zone.nearZ, zone.farZ);
  GameObject& plane = *Game_Manager::instance(*f.world)->player;
  auto& heli = *plane.get<HeliController>();
  const float midZ = (zone.nearZ + zone.farZ) / 2;
  for (float y : {3.6f, 3.0f, 2.5f}) {  // the aircraft's trigger reaches 0.8 m below it
    SCOPED_TRACE("floating at " + std::to_string(y));
    plane.transform().setPosition(Vec3(zone.x, y, midZ));
    heli.rot = Vec3(0);
    heli.speed = 0.05f;  // slow, but above a stall
    f.stepSeconds(2.5);
    EXPECT_TRUE(HeliController::islanded_Success(*f.world)) << "no landing";
    EXPECT_FALSE(Game_Manager::isComplete(*f.world));
  }
  plane.transform().setPosition(Vec3(zone.x, 2.25f, midZ));  // under the stall height, stopped
  heli.rot = Vec3(0);
  heli.speed = 0;
  f.stepSeconds(3);
  EXPECT_FALSE(HeliController::islanded_Success(*f.world)) << "landed";
  EXPECT_TRUE(Game_Manager::isComplete(*f.world)) << "1.4 s after stopping on the zone";
}

// The landing panel stops play (slow motion) for a pilot on the way in only: flying out across
// the approach, as a take-off or a circuit does, leaves it for the real approach.
TEST(HumanLanding, TheLandingPanelShowsOnTheWayInOnly) {
  for (int buildIndex : {2, 5}) {
    SCOPED_TRACE("mission " + std::to_string(buildIndex - 1));
    MissionRun run(buildIndex);
    Fixture& f = run.f;
    f.stepSeconds(0.5);
    UiSystem::scriptClick(*f.world, "InstructionClose");  // mission 1's opening panel
    f.stepSeconds(1);
    ASSERT_TRUE(Game_Manager::instance(*f.world) && Game_Manager::instance(*f.world)->player);
    GameObject* approach = f.world->find("LandingInstructions");
    GameObject* zone = f.world->findWithTag("landstay");
    GameObject* panel = f.world->findAny("LandingPanel");
    ASSERT_TRUE(approach && zone && panel);
    GameObject& plane = *Game_Manager::instance(*f.world)->player;
    auto& heli = *plane.get<HeliController>();
    const Vec3 a = approach->transform().position(), z = zone->transform().position();
    const float inbound = std::atan2(z.x - a.x, z.z - a.z) * 57.2958f;
    auto flyThrough = [&](float heading) {
      plane.transform().setPosition(a);
      heli.rot = Vec3(0, heading, 0);
      heli.speed = 0.5f;
      f.step(20);
    };
    flyThrough(inbound + 180);
    EXPECT_FALSE(panel->activeSelf()) << "outbound";
    EXPECT_EQ(f.world->time().timeScale(), 1);
    flyThrough(inbound + 100);
    EXPECT_FALSE(panel->activeSelf()) << "crossing";
    flyThrough(inbound + 20);
    EXPECT_TRUE(panel->activeSelf()) << "inbound";
    EXPECT_LT(f.world->time().timeScale(), 0.1f);
  }
}

// The speed dial of a slow and a fast aircraft: its needle stands where its face reads the SPEED
// readout, and reaches the top of the face at full throttle with boost.
TEST(HumanLanding, TheSpeedDialReadsAsTheSpeedReadoutOverTheAircraftsRange) {
  for (int aircraft : {0, 3}) {
    for (float speed : {0.5f, 1.0f, 1.35f}) {
      SCOPED_TRACE("aircraft " + std::to_string(aircraft) + ", speed " + std::to_string(speed));
      MissionRun run(2, aircraft);
      ASSERT_TRUE(run.toTheControls());
      GameObject& plane = *Game_Manager::instance(*run.f.world)->player;
      auto& heli = *plane.get<HeliController>();
      auto* meter = plane.getInChildren<speedometer>(true);
      ASSERT_TRUE(meter);
      heli.speed = speed;
      run.f.step(3);
      const float readout = std::stof(run.f.world->findAny("speedText")->get<Text>()->text());
      const float sweep = meter->topSpeedAngle - meter->stopAngle;
      EXPECT_GT(sweep, 180) << "a dial, not a flicker";
      EXPECT_NEAR(meter->needleAngle(), meter->scaleAngle(readout), sweep * 0.02f) << "readout " << readout;
      if (speed > 1.3f) {
        EXPECT_NEAR(meter->needleAngle(), meter->topSpeedAngle, sweep * 0.03f);
      }
    }
  }
}

// What the HUD tells a person on the way down: the height above the ground, and a warning while
// the gear is up near the ground or the brake is held in the air. Along the route, at the gates'
// height, the gear may stay up without a banner over the gates.
TEST(HumanLanding, TheHudShowsTheHeightAndWarnsOfGearUpAndBrakeInTheAir) {
  MissionRun run(2);
  Fixture& f = run.f;
  ASSERT_TRUE(run.toTheControls());
  GameObject& plane = *Game_Manager::instance(*f.world)->player;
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
  for (float y : {30.0f, 20.0f, 12.5f}) {
    hover(y);
    EXPECT_FALSE(warning->activeSelf()) << "gear up at " << y - 2 << " m, flying the route";
  }
  hover(8);
  ASSERT_TRUE(warning->activeSelf()) << "gear up at 6 m";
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
          if (!Physics(*run.f.world).raycast(from, Vec3(0, -1, 0), &hit)) continue;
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
