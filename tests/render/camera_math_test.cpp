// The left-handed game convention maps onto GL clip space: +z is ahead, +x right, +y up.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera_math.h"

namespace gp::render {
namespace {

// Takes a world point through view and projection, then divides by w to get normalised device
// coordinates. The huge draw distance leaves the far plane to the camera.
glm::vec3 ndc(const Camera& cam, const glm::vec3& world) {
  glm::vec4 c = projectionMatrix(cam, 1.f, 1e9f) * viewMatrix(cam) * glm::vec4(world, 1.f);
  return glm::vec3(c) / c.w;
}

struct Case {
  const char* what;
  float yawDeg, pitchDeg;
  glm::vec3 point;
  int sx, sy;  // expected sign of NDC x and y (0: centred)
};

TEST(CameraMath, GameAxesLandWhereTheyShouldOnScreen) {
  // The last row is worked out from the angle: 10 ahead at 30 degrees down is 10 * tan 30 = 5.7735
  // below, which must land in the centre.
  const Case cases[] = {
      {"ahead", 0, 0, {0, 0, 10}, 0, 0},
      {"ahead and right", 0, 0, {3, 0, 10}, 1, 0},
      {"ahead and up", 0, 0, {0, 3, 10}, 0, 1},
      {"yaw 90 looks along +x", 90, 0, {10, 0, 0}, 0, 0},
      {"yaw 90: +z is on the left", 90, 0, {10, 0, 3}, -1, 0},
      {"pitch +30 looks down", 0, 30, {0, -5.7735f, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    Camera cam;
    // The right-hand factor acts first, so the camera is pitched about its own x axis and then
    // turned about the world's y axis.
    cam.rotation = glm::angleAxis(glm::radians(c.yawDeg), glm::vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(c.pitchDeg), glm::vec3(1, 0, 0));
    glm::vec3 p = ndc(cam, c.point);
    EXPECT_GT(p.z, -1.f) << c.what;
    EXPECT_LT(p.z, 1.f) << c.what;
    auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : v > 0 ? 1 : -1; };
    EXPECT_EQ(sign(p.x), c.sx) << c.what << " x=" << p.x;
    EXPECT_EQ(sign(p.y), c.sy) << c.what << " y=" << p.y;
  }
}

TEST(CameraMath, FartherPointsHaveGreaterDepthAndBehindIsCulled) {
  Camera cam;
  cam.position = {5, 2, -3};
  EXPECT_LT(ndc(cam, {5, 2, 7}).z, ndc(cam, {5, 2, 70}).z);
  glm::mat4 vp = projectionMatrix(cam, 1.5f, 1e9f) * viewMatrix(cam);
  EXPECT_TRUE(sphereVisible(vp, {5, 2, 20}, 1.f));
  EXPECT_FALSE(sphereVisible(vp, {5, 2, -20}, 1.f)) << "behind the camera";
  EXPECT_FALSE(sphereVisible(vp, {500, 2, 20}, 1.f)) << "far to the right";
  // The centre is 0.5 behind the camera, but with radius 1 the sphere reaches 0.5 in front of it.
  EXPECT_TRUE(sphereVisible(vp, {5, 2, -3.5f}, 1.f)) << "sphere around the camera";
}

TEST(CameraMath, FarPlaneIsClampedToTheDrawDistance) {
  Camera cam;
  cam.farPlane = 5000.f;
  // Eye space looks along -z, so this is 900 ahead: inside the camera's 5000 but outside the 800
  // allowed.
  glm::vec4 c = projectionMatrix(cam, 1.f, 800.f) * glm::vec4(0, 0, -900.f, 1.f);  // eye space
  EXPECT_GT(c.z / c.w, 1.f) << "beyond the clamped far plane";
  c = projectionMatrix(cam, 1.f, 800.f) * glm::vec4(0, 0, -700.f, 1.f);
  EXPECT_LT(c.z / c.w, 1.f);
}

}  // namespace
}  // namespace gp::render
