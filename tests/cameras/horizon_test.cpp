// Every camera of every aircraft's cycle, in level flight in a real mission, shows the horizon
// the right way up: the camera stays above the ground (from below it, the ground is drawn on top),
// its up axis points up and it looks neither straight up nor down. High up and just off the
// runway.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/flight/heli_controller.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

class Horizon : public ::testing::TestWithParam<int> {};

TEST_P(Horizon, EveryCameraOfTheCycleIsRightWayUpInLevelFlight) {
  const int aircraft = GetParam();
  Fixture f;
  Settings::SetInt(keys::health_Index, 30000);
  Store_Manager::plane_number((*f.world)) = aircraft;
  f.world->scenes().loadScene(2);
  f.stepSeconds(0.5);
  ASSERT_TRUE(UiSystem::scriptClick(*f.world, "InstructionClose"));
  f.stepSeconds(1);
  ASSERT_TRUE(Game_Manager::instance(*f.world) && Game_Manager::instance(*f.world)->player);
  GameObject& plane = *Game_Manager::instance(*f.world)->player;
  auto* heli = plane.get<HeliController>();
  ASSERT_NE(heli, nullptr);
  ASSERT_GE(heli->All_camera.size(), 5u);
  // Level and wings level over the runway (the ground there is at height 0), heading north.
  for (float height : {60.0f, 2.5f}) {
    for (size_t i = 0; i < heli->All_camera.size(); ++i) {
      SCOPED_TRACE("height " + std::to_string(int(height)) + ", camera " + std::to_string(i + 1) + " of " +
                   std::to_string(heli->All_camera.size()));
      while (size_t(heli->camera_Index) != i) heli->switchCamera();
      plane.transform().setPosition(Vec3(0, height, -200));
      heli->rot = Vec3(0, 0, 0);
      heli->speed = 0.3f;
      f.stepSeconds(4);  // the damped chase settles behind
      Camera* cam = heli->All_camera[i];
      ASSERT_NE(cam, nullptr);
      ASSERT_TRUE(cam->enabled());
      const Quat q = cam->transform().rotation();
      const Vec3 up = q * Vec3(0, 1, 0), fwd = q * Vec3(0, 0, 1);
      EXPECT_GT(cam->transform().position().y, 0.5f) << "the camera is under the ground";
      EXPECT_GT(up.y, 0.5f) << "up axis " << up.x << ", " << up.y << ", " << up.z;
      EXPECT_LT(std::fabs(fwd.y), 0.9f) << "looks straight up or down";
      EXPECT_NEAR(heli->rot.z, 0, 1) << "the aircraft stays level";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Aircraft, Horizon, ::testing::Range(0, 7));

}  // namespace
}  // namespace gp::test
