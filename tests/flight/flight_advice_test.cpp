// The HUD's HEIGHT readout and flight warnings: one number, the wheels' height above what is
// under them, standing on the runway and in flight.
#include <gtest/gtest.h>

#include "game/flight/flight_advice.h"
#include "tests/flight/flight_scene.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

// The flight scene over a ground slab whose top is at `groundTop`, with the advice on the HUD.
struct AdviceFixture : Fixture {
  explicit AdviceFixture(float groundTop, Vec3 start) {
    physics = std::make_unique<PhysicsSystem>(*world);
    FlightOptions o;
    o.start = start;
    json scene = flightScene(o);
    scene["objects"][0]["tag"] = "Player";
    scene["objects"].push_back({{"name", "Ground"},
                                {"position", {0, groundTop - 5, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {4000, 10, 4000}}}}}}}});
    scene["objects"].push_back(
        {{"name", "Advice"},
         {"components", {{{"type", "Flight_Advice"}, {"fields", {{"heightText", "Advice/height"}, {"warning", "Advice/warning"}}}}}},
         {"children",
          {{{"name", "height"}, {"components", {{{"type", "Text"}}}}},
           {{"name", "warning"}, {"active", false}, {"components", {{{"type", "Text"}}}}}}}});
    load(scene);
    aircraft = world->find("Aircraft");
    aircraft->get<HeliController>()->setEnabled(true);
    (*world).state<MissionState>().isPlaying = false;  // the aircraft stays where it is put, and does not stall
    step(1);
  }
  ~AdviceFixture() { world->clear(); }
  void at(float y) {
    Vec3 p = aircraft->transform().position();
    aircraft->transform().setPosition({p.x, y, p.z});
    step(2);
  }
  std::string height() { return world->find("Advice/height")->get<Text>()->text(); }
  std::string warning() {
    GameObject* w = world->find("Advice")->get<Flight_Advice>()->warning;  // hidden: not found by path
    return w->activeSelf() ? w->get<Text>()->text() : "";
  }
  std::unique_ptr<PhysicsSystem> physics;
  GameObject* aircraft = nullptr;
};

TEST(FlightAdvice, StandingOnTheGearReadsZeroWhateverTheProbeFinds) {
  // The runway at 0, and a take-off strip whose ground lies a little lower than the hold.
  for (float ground : {0.0f, -1.2f, 0.12f}) {
    AdviceFixture f(ground, {0, 2, 0});
    (*f.world).state<MissionState>().isBreakPressed = true;
    HeliController::isTakeOff(*f.world) = true;
    f.at(2);
    EXPECT_EQ(f.height(), "0 m") << "ground at " << ground;
    EXPECT_EQ(f.warning(), "") << "the brake held on the runway is no warning (ground " << ground << ")";
  }
}

TEST(FlightAdvice, InFlightTheReadoutAndTheWarningsShareOneHeight) {
  struct Case {
    float ground, y;
    bool brake;
    const char* height;
    const char* warning;
  } cases[] = {
      {0, 2.2f, true, "0.2 m", ""},  // below the stall height: still rolling, no warning
      {0, 2.6f, true, "0.6 m", "BRAKE IN THE AIR - it stalls"},
      {0, 7.3f, false, "5.3 m", ""},
      {0, 52, false, "50 m", ""},
      {-30, 22, true, "50 m", "BRAKE IN THE AIR - it stalls"},  // over a valley
      {1.5f, 5, false, "1.5 m", "HIGH GROUND - land on the runway"},
  };
  for (const Case& c : cases) {
    AdviceFixture f(c.ground, {0, c.y, 0});
    (*f.world).state<MissionState>().isBreakPressed = c.brake;
    f.at(c.y);
    EXPECT_EQ(f.height(), c.height) << "ground " << c.ground << ", y " << c.y;
    EXPECT_EQ(f.warning(), c.warning) << "ground " << c.ground << ", y " << c.y;
  }
}

TEST(FlightAdvice, WheelHeightAsTheControllerHoldsIt) {
  AdviceFixture f(0, {0, 2, 0});
  auto* heli = f.aircraft->get<HeliController>();
  EXPECT_EQ(Flight_Advice::wheelHeight(*heli, false, 0), 0) << "held on the gear, no probe needed";
  heli->isLandingGear = false;
  EXPECT_NEAR(Flight_Advice::wheelHeight(*heli, true, -0.5f), 0.5f, 1e-5f) << "gear up: not held";
  EXPECT_LT(Flight_Advice::wheelHeight(*heli, false, 0), 0) << "nothing under it: unknown";
  EXPECT_EQ(Flight_Advice::heightReadout(-1), "---");
  EXPECT_EQ(Flight_Advice::heightReadout(9.96f), "10 m");
}

}  // namespace
}  // namespace gp::test
