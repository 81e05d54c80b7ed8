// The generated aircraft and flight HUD templates place cleanly, wired the way AIRCRAFT.md says.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/flight/aircraft_handle.h"
#include "game/flight/heli_controller.h"
#include "game/flight/hud_clearance.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// The parameter is the aircraft's number. It picks the template, "aircraft_" plus the number, the
// expected mesh name and which gear animation is checked.
class AircraftTemplate : public ::testing::TestWithParam<int> {};

TEST_P(AircraftTemplate, PlacesWithTheHudAndStartsDisabled) {
  const int n = GetParam();
  Fixture f;
  const std::string hud = "/flight_hud";
  // These fields point at objects outside the aircraft's template (HUD, centre, chase camera), so
  // the scene has to supply them through the override on the aircraft's root.
  nlohmann::json heli = {{"speedText", hud + "/speedText"},
                         {"landingGear", hud + "/landing_DownGear"},
                         {"anim_Gear_btn", hud + "/landing_DownGear"},
                         {"brakeObj", hud + "/BreakButton"},
                         {"anim_Brake_btn", hud + "/BreakButton"},
                         {"x1Btn", hud + "/boostButton/x1Btn"},
                         {"counter_val", hud + "/counter_val"},
                         {"center_object", "/Center"},
                         {"boundry_val", 1500},
                         {"All_camera", {"/ChaseCamera", "Camera1", "Camera2", "Camera3", "Camera4"}}};
  // ChaseCamera is loaded disabled, so finding it on after the first step shows that it was
  // switched on rather than left on.
  f.load({{"name", "Templates"},
          {"objects",
           {{{"template", "flight_hud"}},
            {{"name", "Center"}},
            {{"name", "ChaseCamera"}, {"components", {{{"type", "Camera"}, {"enabled", false}}}}},
            {{"template", "aircraft_" + std::to_string(n)},
             {"position", {0, 2, 0}},
             {"override", {{"", {{"components", {{"HeliController", heli}}}}}}}}}}});
  GameObject* plane = f.world->find("aircraft_" + std::to_string(n));
  ASSERT_NE(plane, nullptr);
  auto* h = plane->get<HeliController>();
  ASSERT_NE(h, nullptr);
  // Checked before any step, so this is the state the template itself gives.
  EXPECT_FALSE(h->enabled()) << "every flight controller starts disabled";
  // Without this minimum an empty camera list would let the loop below pass with nothing checked.
  ASSERT_GE(h->All_camera.size(), 5u);
  f.step();
  for (size_t i = 0; i < h->All_camera.size(); ++i) {
    ASSERT_NE(h->All_camera[i], nullptr) << i;
    EXPECT_EQ(h->All_camera[i]->enabled(), i == 0) << "camera " << i;
  }
  EXPECT_NE(h->mCameraObj, nullptr);
  EXPECT_NE(h->missionCompleteCamera, nullptr);
  EXPECT_EQ(plane->get<MeshRenderer>()->mesh, "aircraft_" + std::to_string(n));
  // Aircraft 1 keeps its gear animation in another field and under another state name than the
  // other six.
  Animation* gear = n == 1 ? h->gearAnim : h->gearAnim2;
  ASSERT_NE(gear, nullptr);
  EXPECT_NE(gear->state(n == 1 ? "GearRaise" : "aircraft_landing_Gear"), nullptr);
  EXPECT_NE(h->speedText, nullptr);
  EXPECT_NE(h->anim_Gear_btn, nullptr);
  EXPECT_NE(h->anim_Gear_btn->state("landing_gear_btn_blink"), nullptr);
  EXPECT_NE(f.world->find("flight_hud/joyStick")->get<Aircraft_Handle>(), nullptr);
  // The SPEED and HEIGHT boxes make way for a far gate behind them.
  const auto* clearance = f.world->find("flight_hud")->get<Hud_Clearance>();
  ASSERT_NE(clearance, nullptr);
  std::vector<std::string> cleared;
  // A null panel becomes a readable entry, so the comparison below fails with a message instead of
  // dereferencing null.
  for (const GameObject* p : clearance->panels) cleared.push_back(p ? p->name() : "(none)");
  EXPECT_EQ(cleared, (std::vector<std::string>{"speed_bg", "speedText", "height_bg"}));

  // The cockpit frame and panel: drawn while the cockpit camera is on, and from no other.
  GameObject* cockpit = plane->find("cockpit");
  ASSERT_NE(cockpit, nullptr);
  EXPECT_GE(cockpit->getAllInChildren<MeshRenderer>(true).size(), 4u);
  EXPECT_FALSE(cockpit->activeSelf());
  // Everything above ran with the controller disabled. Camera switching is tested with it enabled.
  h->setEnabled(true);
  f.step();
  // The counter only fixes the number of switches, one for each camera. The check reads
  // camera_Index instead, so it holds whatever order the cameras come in.
  for (size_t i = 1; i <= h->All_camera.size(); ++i) {
    h->switchCamera();
    f.step();
    EXPECT_EQ(cockpit->activeSelf(), h->All_camera[h->camera_Index]->gameObject().name() == "Camera1")
        << "camera " << h->camera_Index;
  }
}

// Range leaves out its end, so this runs aircraft 0 to 6.
INSTANTIATE_TEST_SUITE_P(Aircraft, AircraftTemplate, ::testing::Range(0, 7));

}  // namespace
}  // namespace gp::test
