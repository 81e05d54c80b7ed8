#include "engine/core/math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace gp {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrap360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat angleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg, axis / len);
}

Quat quatFromEuler(const Vec3& d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 eulerFromQuat(const Quat& qin) {
  Quat q = glm::normalize(qin);
  // Rotation matrix columns for q = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; for R = Ry Rx Rz: m(1,2) = -sin(x)  (row 1, col 2)
  float sx = -m[2][1];
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward parallel to up: pick any right axis
    r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0;
  float c = glm::dot(a, b) / (la * lb);
  c = std::fmax(-1.0f, std::fmin(1.0f, c));
  return std::acos(c) / kDeg;
}

}  // namespace gp
