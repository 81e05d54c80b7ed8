/*
 * Builds a camera's view and clip matrices and decides which draw items can be skipped. meshBounds
 * gives a sphere in mesh space; itemVisible moves it to world space, rejects it by distance, then
 * hands it to sphereVisible for the plane test. No state is kept between calls.
 */
#include "engine/render/camera_math.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace gp::render {

glm::mat4 viewMatrix(const Camera& cam) {
  glm::mat4 world = glm::translate(glm::mat4(1.f), cam.position) * glm::mat4_cast(glm::normalize(cam.rotation));
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

glm::mat4 projectionMatrix(const Camera& cam, float aspect, float farClamp) {
  float nearP = std::max(cam.nearPlane, 0.01f);
  // Far stays at least twice near, so the depth range cannot collapse: near 0.3 with farClamp 0.4
  // gives far 0.6.
  float farP = std::max(std::min(cam.farPlane, farClamp), nearP * 2.f);
  float fov = std::clamp(cam.fovDegrees, 1.f, 179.f);
  return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), nearP, farP);
}

bool sphereVisible(const glm::mat4& m, const glm::vec3& c, float r) {
  // glm indexes by column first, so each row is gathered across the four columns.
  glm::vec4 rows[4] = {glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                       glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3])};
  glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                         rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (auto& p : planes) {
    float len = glm::length(glm::vec3(p));
    if (len <= 0.f) continue;
    // The planes are not normalised, hence the division. Only a sphere wholly outside one plane is
    // rejected.
    if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r) return false;
  }
  return true;
}

MeshBounds meshBounds(const MeshData& m) {
  MeshBounds b;
  if (m.positions.empty()) return b;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  b.center = (lo + hi) * 0.5f;
  for (const glm::vec3& p : m.positions) b.radius = std::max(b.radius, glm::length(p - b.center));
  return b;
}

bool itemVisible(const DrawItem& it, const MeshBounds& b, const glm::vec3& camPos, const glm::vec3& forward,
                 const glm::mat4& viewProj, float drawDistance, float& depth) {
  glm::vec3 c = glm::vec3(it.model * glm::vec4(b.center, 1.f));
  // The largest axis scale keeps the sphere around the mesh under uneven scaling.
  float s = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                      glm::length(glm::vec3(it.model[2]))});
  float r = b.radius * s + ((it.flags & kWater) ? 1.f : 0.f);  // waves rise above the plane
  depth = glm::dot(c - camPos, forward);
  if (glm::length(c - camPos) - r > drawDistance) return false;
  return sphereVisible(viewProj, c, r);
}

}  // namespace gp::render
