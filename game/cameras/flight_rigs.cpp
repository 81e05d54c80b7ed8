/*
 * Moves and turns several flight rigs frame by frame; they are independent except for the waypoint
 * route kept in the world. WaypointCam fills that route in awake, and FlyCam reads it in every
 * update, idling while it is empty. SmoothFollow2D moves its surface each frame but decides its
 * visibility on a slower timer. LookAtTarget works from object references copied from its target
 * list.
 */
#include "game/cameras/flight_rigs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "game/common/lerp.h"
#include "game/flight/yoke.h"

namespace gp {


GP_REGISTER(CamController) {
  c.field("rot", &CamController::rot);
  c.field("startPos", &CamController::startPos);
  c.field("input", &CamController::input);
  c.field("useTilt", &CamController::useTilt);
}

GP_REGISTER(SmoothFollow2D) {
  c.field("target", &SmoothFollow2D::target);
  c.field("centerObject", &SmoothFollow2D::centerObject);
  c.field("meshObj", &SmoothFollow2D::meshObj);
  c.field("smoothTime", &SmoothFollow2D::smoothTime);
  c.field("waterActiveVal", &SmoothFollow2D::waterActiveVal);
  c.op("calculateDistance", &SmoothFollow2D::calculateDistance);
}

GP_REGISTER(WaypointCam) {
  c.field("WaypointsColor", &WaypointCam::WaypointsColor);
  c.field("draw", &WaypointCam::draw);
}

GP_REGISTER(FlyCam) {
  c.field("currentWaypoint", &FlyCam::currentWaypoint);
  c.field("rotateSpeed", &FlyCam::rotateSpeed);
  c.field("moveSpeed", &FlyCam::moveSpeed);
  c.field("magnitudeMax", &FlyCam::magnitudeMax);
}

GP_REGISTER(LookAtTarget) {
  c.field("target", &LookAtTarget::target);
  c.field("index", &LookAtTarget::index);
}

// --- CamController

void CamController::start() {
  rot = transform().localEulerAngles();
  startPos = rot;
}

void CamController::update() {
  if (useTilt)
    input = AccelerometerCalibrator::CalliberatedInput(world());
  else
    input = Vec3(Input(*this).getAxis("Horizontal"), Input(*this).getAxis("Vertical"), 0);
  if (transform().position().y > 20) {
    const float dt = time().deltaTime;
    // Full input aims for 45 degrees of pitch, 70 of yaw and 50 of roll. With dt at 0.02, rot.x
    // closes 3.5 percent of its gap per frame.
    rot.x = LerpAngle(rot.x, input.y * 45, 1.75f * dt);
    rot.y = LerpAngle(rot.y, input.x * 70, 1.5f * dt);
    rot.z = LerpAngle(rot.z, input.x * 50, 1.5f * dt);
  } else {
    transform().setLocalEulerAngles(startPos);
  }
}

// --- SmoothFollow2D

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = omega * dt;
  // e approximates exp(-k) without calling exp. With current 10, target 0, velocity 0, smoothTime
  // 0.3 and dt 0.02, k is 0.133, e is 0.875 and the result is about 9.92, with velocity near -7.8.
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step passed the target from either side; dropping the velocity as well keeps the
  // next step from carrying on past it.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

void SmoothFollow2D::start() {
  if (!meshObj) meshObj = get<MeshRenderer>();
  invokeRepeating("calculateDistance", 1.0f, 1.0f);
}

void SmoothFollow2D::calculateDistance() {
  if (!meshObj || !target || !centerObject) return;
  float d = glm::length(target->transform().position() - centerObject->transform().position());
  // The distance includes height, and exactly waterActiveVal counts as near, which hides the
  // surface. A missing reference leaves the last state.
  meshObj->setEnabled(d > waterActiveVal);
}

void SmoothFollow2D::update() {
  if (!target) return;
  const float dt = time().deltaTime;
  Vec3 p = transform().position();
  const Vec3 t = target->transform().position();
  p.x = smoothDamp(p.x, t.x, velocity.x, smoothTime, dt);
  p.z = smoothDamp(p.z, t.z, velocity.z, smoothTime, dt);
  transform().setPosition(p);
}

// --- WaypointCam and FlyCam

void WaypointCam::awake() {
  std::vector<GameObject*>& route = waypoints(world());
  route.clear();
  gameObject().walk([&route](GameObject& g) { route.push_back(&g); });
}

void WaypointCam::onDestroy() {
  // The route dies with this object; keep no pointers to it.
  GameObject* self = &gameObject();
  std::vector<GameObject*>& route = waypoints(world());
  // walk puts the marker itself first, so the front entry tells whose route this is. If a later
  // marker has refilled it, destroying this one leaves the newer route alone.
  if (!route.empty() && route.front() == self) route.clear();
}

void FlyCam::update() {
  auto& wps = WaypointCam::waypoints(world());
  if (wps.empty()) return;
  const int n = int(wps.size());
  // C++ remainders keep the sign, hence the second modulo: with five points, -1 becomes 4 and 7
  // becomes 2.
  if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = ((currentWaypoint % n) + n) % n;
  const float dt = time().deltaTime;
  const Vec3 w = wps[size_t(currentWaypoint)]->transform().position();
  // Measured before the move and in local space, so the object's scale affects the arrival test
  // below.
  const Vec3 d = transform().inverseTransformPoint(w);
  const Quat want = lookRotation(w - transform().position(), kUp);
  transform().setRotation(glm::slerp(transform().rotation(), want, std::clamp(rotateSpeed * dt, 0.0f, 1.0f)));
  // Moves along its own forward after the turn, not straight at the waypoint, so the path curves.
  transform().setPosition(transform().position() + transform().forward() * moveSpeed * dt);
  if (glm::length(d) < magnitudeMax) currentWaypoint = (currentWaypoint + 1) % n;
}

// --- LookAtTarget

void LookAtTarget::awake() {
  if (target.empty()) {
    if (GameObject* p = world().findWithTag("Player"))
      target.push_back(p);
    else
      logLine("LookAtTarget on " + gameObject().name() + ": no target and no object tagged \"Player\"");
  }
  refs_.assign(target.begin(), target.end());
}

void LookAtTarget::update() {
  if (refs_.size() != target.size()) refs_.assign(target.begin(), target.end());
  if (refs_.empty()) return;
  const int n = int(refs_.size());
  GameObject* t = (index >= 0 && index < n) ? refs_[size_t(index)].get() : nullptr;
  if (!t) {
    // One step per frame, without turning, so several dead targets in a row take several frames.
    // With three targets, index 2 goes to 0.
    index = (((index + 1) % n) + n) % n;
    return;
  }
  Quat from = transform().rotation();
  Quat to = lookRotation(-t->transform().position(), kUp);
  if (glm::dot(from, to) < 0) to = -to;  // the short way round
  const float f = std::clamp(2.0f * time().deltaTime, 0.0f, 1.0f);
  // A linear blend of two unit quaternions falls short of unit length between its ends, so it is
  // normalized before use as a rotation.
  transform().setRotation(glm::normalize(glm::lerp(from, to, f)));
}

}  // namespace gp
