/*
 * Both camera forms split a frame in two: update feeds the first finger's drag into the angles x
 * and y, and lateUpdate calls placement, which adds spin, zoom and limits and returns the
 * rotation. startCommon has to run first, as it sets the touch area, starting angles and distance.
 * While the orbit form's world-wide switch is off, drags still change x and y, and the change
 * shows once it is on.
 */
#include "game/cameras/camera_rotate_final.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"

namespace gp {


namespace {
template <class T>
void describeBase(ClassBuilder<T>& c) {
  c.field("target", &T::target);
  c.field("distanceMin", &T::distanceMin);
  c.field("distanceMax", &T::distanceMax);
  c.field("distanceInitial", &T::distanceInitial);
  c.field("scrollSpeed", &T::scrollSpeed);
  c.field("yMinLimit", &T::yMinLimit);
  c.field("yMaxLimit", &T::yMaxLimit);
  c.field("x", &T::x);
  c.field("y", &T::y);
}

// The shortest rotation turning direction `a` onto direction `b`.
Quat fromToRotation(Vec3 a, Vec3 b) {
  a = glm::normalize(a);
  b = glm::normalize(b);
  const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  Vec3 axis = glm::cross(a, b);
  // Parallel directions give no usable axis. The same way needs no turn; opposite ways need a half
  // turn about a perpendicular, built from right when a is nearly vertical.
  if (glm::length(axis) < 1e-6f) {
    if (d > 0) return Quat(1, 0, 0, 0);
    axis = glm::cross(a, std::fabs(a.y) < 0.9f ? kUp : kRight);
  }
  return glm::angleAxis(std::acos(d), glm::normalize(axis));
}
}  // namespace

GP_REGISTER(CameraRotateBase) { describeBase(c); }

GP_REGISTER_NS(showroom, CameraRotateFinal, "Showroom.CameraRotateFinal") {
  c.field("target2", &showroom::CameraRotateFinal::target2).optional();
  c.field("rotateOnStart", &showroom::CameraRotateFinal::rotateOnStart);
  c.op("enableRotation", &showroom::CameraRotateFinal::enableRotation);
  c.op("disableRotation", &showroom::CameraRotateFinal::disableRotation);
}

GP_REGISTER_NS(look, CameraRotateFinal, "CameraRotateFinal") {}

float CameraRotateBase::ClampAngle(float angle, float min, float max) {
  if (angle < -180) angle += 180;
  if (angle > 180) angle -= 180;
  return std::clamp(angle, min, max);
}

Vec3 CameraRotateBase::getAccelerometer(Vec3 accelerator) const {
  return Vec3(calibrationMatrix * Vec4(accelerator, 0));
}

void CameraRotateBase::startCommon(float areaWidthFraction) {
  const float W = float(Input(*this).screenWidth()), H = float(Input(*this).screenHeight());
  TouchArea = Rect{0, H - 0.8f * H, areaWidthFraction * W, 0.8f * H};
  const Vec3 from(352.1544f, 0, 0);
  const Vec3 a = Input(*this).acceleration();
  Quat q(1, 0, 0, 0);
  // Only directions count here, so the length of from has no effect. A zero reading cannot be
  // normalized and keeps the identity; otherwise the inverse maps the starting tilt onto the x
  // axis.
  if (glm::length(a) > 0) q = fromToRotation(from, a);
  calibrationMatrix = glm::inverse(glm::mat4_cast(q));
  const Vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
  distanceCurrent = distanceInitial;
}

void CameraRotateBase::turnByTouch(float D) {
  if (Input(*this).touchCount() == 0) return;
  const Touch t = Input(*this).getTouch(0);
  if (!TouchArea.contains(t.position)) return;
  if (t.phase == TouchPhase::Began) {
    startPos = t.position;
    return;
  }
  if (t.phase != TouchPhase::Moved) return;
  // The offset runs from where the finger went down and is added again on each moved frame: 90
  // pixels out with D at 90, x gains 1 every time.
  const float dx = t.position.x - startPos.x;
  x += dx / D;
  right = dx >= 0;
  left = !right;
  const float dy = t.position.y - startPos.y;
  y += dy / -D;
  upperRight = dy >= 0;
  upperLeft = !upperRight;
}

Quat CameraRotateBase::placement(float spin) {
  // right starts false, so the spin lowers x until a rightward drag. The step is per call, not per
  // second.
  x += right ? spin : -spin;
  distanceCurrent -= Input(*this).getAxis("Mouse ScrollWheel") * scrollSpeed;
  if (Input(*this).touchCount() >= 2) {
    const Touch a = Input(*this).getTouch(0), b = Input(*this).getTouch(1);
    const float now = glm::length(a.position - b.position);
    // Subtracting each finger's delta restores the previous gap. Spreading from 100 to 120 pixels
    // brings the distance 10 closer.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    distanceCurrent += (now - before) * -0.5f;
  }
  distanceCurrent = std::clamp(distanceCurrent, distanceMin, distanceMax);
  // The clamped value is stored, so drags past a limit do not pile up. The fixed offset is added
  // afterwards: limits of -40 and 80 give pitches from about -20.3 to 99.7.
  y = ClampAngle(y, float(yMinLimit), float(yMaxLimit));
  return quatFromEuler(Vec3(y + 19.74528f, x, 0));
}

// --- orbit form

void showroom::CameraRotateFinal::start() {
  startCommon(0.9f);
  if (Rigidbody* rb = get<Rigidbody>()) rb->setFreezeRotation(true);
  if (rotateOnStart) isRotateCamera(world()) = true;
}

void showroom::CameraRotateFinal::onDestroy() {
  // The switch lives in the world state and outlasts this component, so the instance that set it
  // at start clears it.
  if (rotateOnStart) isRotateCamera(world()) = false;
}

void showroom::CameraRotateFinal::update() {
  finalTarget = Settings::GetInt(keys::EnterShop) == 1 ? target2 : target;
  turnByTouch(90);
}

void showroom::CameraRotateFinal::lateUpdate() {
  if (!isRotateCamera(world()) || !finalTarget) return;
  const Quat r = placement(0.35f);
  transform().setRotation(r);
  transform().setPosition(r * Vec3(0, 0, -distanceCurrent) + finalTarget->transform().position());
}

// --- turn-only form

void look::CameraRotateFinal::start() { startCommon(0.75f); }

void look::CameraRotateFinal::update() { turnByTouch(80); }

void look::CameraRotateFinal::lateUpdate() {
  if (!target) return;
  transform().setRotation(placement(1.1f));
}

}  // namespace gp
