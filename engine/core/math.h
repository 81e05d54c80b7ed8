#pragma once
// Vector maths in the game's convention: x right, y up, z forward, angles in degrees.
// Euler angles apply z, then x, then y: q = qy * qx * qz.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees (z, then x, then y).
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), that quatFromEuler maps back to q.
Vec3 eulerFromQuat(const Quat& q);
// Rotation of `degrees` about `axis` (need not be unit length; zero axis gives identity).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two directions (0..180).
float angleBetween(const Vec3& a, const Vec3& b);

}  // namespace gp
