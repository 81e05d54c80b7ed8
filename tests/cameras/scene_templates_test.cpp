// The generated templates: the aircraft cameras carry their rigs, propellers spin on the
// propeller aircraft, and every scenery template spawns and works as placed.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/cameras/camera_rotate_final.h"
#include "game/cameras/flight_rigs.h"
#include "game/cameras/follow_cameras.h"
#include "game/cameras/rotate_cam.h"
#include "game/device/device_spec.h"
#include "game/flight/heli_controller.h"
#include "game/flight/instruments.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
#include "game/flight/yoke.h"
#include "game/scenery/scenery.h"
#include "engine/settings/settings.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// Each aircraft gets its own world and is spawned without a scene, so whatever is found belongs to
// the template itself. Comparing the targets with the spawned root shows that the references were
// bound to this copy. The step comes first, so the components have started before they are
// inspected.
TEST(AircraftTemplates, CamerasCarryTheirRigs) {
  for (int n = 0; n < 7; ++n) {
    Fixture f;
    Store_Manager::plane_number((*f.world)) = n;
    GameObject* a = f.world->spawn("aircraft_" + std::to_string(n), Vec3(0, 100, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr) << n;
    f.step();
    // The damped chase is the placing scene's (All_camera[0]); these ride with the aircraft.
    auto* h = a->get<HeliController>();
    EXPECT_TRUE(h->All_camera.empty()) << "the scene sets the cycle";
    EXPECT_EQ(a->find("Camera0"), nullptr);
    auto rig = [&](const char* name) { return a->find(name); };
    ASSERT_NE(rig("Camera1")->get<rotate_cam>(), nullptr);
    EXPECT_NE(rig("Camera1")->get<rotate_cam>()->anim, nullptr);
    ASSERT_NE(rig("Camera2")->get<SmoothFollowBB>(), nullptr) << "ahead of the nose and above it";
    EXPECT_EQ(rig("Camera2")->get<SmoothFollowBB>()->target, a);
    EXPECT_EQ(rig("Camera3")->get<SmoothFollowBB>()->target, a);
    EXPECT_EQ(rig("Camera4")->get<Smooth_Look_At>()->target, a) << "the falling camera";
    EXPECT_EQ(rig("mCameraObj")->get<Smooth_Look_At>()->target, a);
    // This camera refers to the aircraft through target_2, where the other Smooth_Look_At cameras
    // here use target.
    EXPECT_EQ(rig("missionCompleteCamera")->get<Smooth_Look_At>()->target_2, a);
    EXPECT_NE(a->find("yoke")->get<Yoke>(), nullptr);
    EXPECT_EQ(a->find("instruments/speedometer")->get<speedometer>()->body, a);
    EXPECT_EQ(a->find("instruments/direction_arrow")->get<indictorDir>()->player_obj, a);
  }
}

// Two component types can turn a propeller, so their counts are added. Aircraft 4 and 5 have
// neither, yet a child named propeller must still exist on them, because the lookup below runs for
// all cases.
TEST(AircraftTemplates, PropellersSpinOnPropellerAircraftUntilFailed) {
  struct Case {
    int n, spinning;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 0}, {6, 4}};
  for (const Case& c : cases) {
    Fixture f;
    GameObject* a = f.world->spawn("aircraft_" + std::to_string(c.n), Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    int count = int(a->getAllInChildren<RotateProperller>().size() + a->getAllInChildren<Rotate_propeller_new>().size());
    EXPECT_EQ(count, c.spinning) << "aircraft " << c.n;
    f.step(2);
    GameObject* p = a->find("propeller");
    ASSERT_NE(p, nullptr);
    Quat q = p->transform().localRotation();
    // The rotation is recorded just before the setting changes and must be exactly the same two
    // frames later, so even one more frame of spin would show.
    Settings::SetInt("Failed", 1);
    f.step(2);
    EXPECT_EQ(p->transform().localRotation(), q) << "stopped after the crash";
  }
}

// All the templates are spawned into one world, so they must also work side by side. Components
// need the step before the checks, since the orbit switch is only read after it.
TEST(SceneryTemplates, EachSpawnsAndWorks) {
  Fixture f;
  for (const char* name : {"hud_instruments", "landing_arrows", "collectible_bob", "traffic", "flythrough",
                           "showroom_camera", "menu_camera", "fps_counter", "device_spec"})
    EXPECT_NE(f.world->spawn(name, Vec3(0), Quat(1, 0, 0, 0)), nullptr) << name;
  f.step();
  EXPECT_TRUE(showroom::CameraRotateFinal::isRotateCamera(*f.world)) << "the showroom camera switches its orbit on";
  // The count of four includes the route's own object, which heads the list.
  EXPECT_EQ(WaypointCam::waypoints(*f.world).size(), 4u);
  // FPS is expected to be inactive and is looked up with findAny, unlike the other objects here.
  EXPECT_FALSE(f.world->findAny("FPS")->activeSelf());
  GameObject* mover = f.world->find("traffic/mover");
  ASSERT_NE(mover, nullptr);
  Vec3 p0 = mover->transform().position();
  f.stepSeconds(2);
  EXPECT_GT(glm::length(mover->transform().position() - p0), 1.0f) << "traffic moves along its route";
  auto* a1 = f.world->find("landing_arrows/Arrow1")->get<MeshRenderer>();
  auto* a2 = f.world->find("landing_arrows/Arrow2")->get<MeshRenderer>();
  // Comparing the two flags for inequality holds whichever arrow is lit at this moment; both on or
  // both off would fail.
  EXPECT_NE(a1->enabled(), a2->enabled()) << "the arrows take turns";
}

}  // namespace
}  // namespace gp::test
