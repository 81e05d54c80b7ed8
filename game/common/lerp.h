#pragma once
// Lerp and LerpAngle as the game uses them: the fraction is clamped to 0..1; LerpAngle takes the
// short way round (degrees) and does not reduce its result into 0..360.
#include <algorithm>
#include <cmath>

namespace gp {

inline float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

inline float LerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace gp
