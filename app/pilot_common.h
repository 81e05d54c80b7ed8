#pragma once
// What the two automatic pilots (the autopilot and the pilot that reads the screen) fly by
// alike: the shape of their final and their turns, and a few angle and text helpers.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/math.h"

namespace gp::pilot {

inline constexpr float kDeg = 3.14159265f / 180;
inline constexpr float kGlide = 4;          // degrees of the final descent
inline constexpr float kMaxClimb = 12;      // degrees up or down a pilot asks for
inline constexpr float kClearance = 22;     // metres kept above the ground and what stands on it
inline constexpr float kTouchdown = 0.22f;  // the aim point this far into the zone (fraction of its length)
inline constexpr float kFirmStick = 0.9f;   // the stick deflection turns are planned with
inline constexpr float kReadoutPerSpeed = 600 / 1.35f;

inline std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}
inline float wrap180(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}
inline float headingOf(const Vec3& d) { return std::atan2(d.x, d.z) / kDeg; }
inline float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(b.x - a.x, b.z - a.z)); }

}  // namespace gp::pilot
