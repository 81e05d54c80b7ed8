/*
 * Moves each camera once per frame from its subject's current transform. Two rigs keep a rigid
 * offset from a target set in the scene, one eases toward its subject's heading and height, and
 * one orbits or watches. The last two look up an aircraft in start() through pickForAircraft, and
 * a rig without a subject leaves its camera where it is.
 */
#include "game/cameras/follow_cameras.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/common/lerp.h"
#include "game/store/store_manager.h"

namespace gp {

GP_REGISTER(SmoothFollowBB) {
  c.field("target", &SmoothFollowBB::target);
  c.field("distance", &SmoothFollowBB::distance);
  c.field("RotationX", &SmoothFollowBB::RotationX);
  c.field("RotationY", &SmoothFollowBB::RotationY);
  c.field("RotationZ", &SmoothFollowBB::RotationZ);
}

GP_REGISTER(SmoothFollowBB1) {
  c.field("target", &SmoothFollowBB1::target);
  c.field("distance", &SmoothFollowBB1::distance);
}

GP_REGISTER(SmoothFollowCSharp) {
  c.field("all_target", &SmoothFollowCSharp::all_target);
  c.field("target", &SmoothFollowCSharp::target).optional();
  c.field("distance", &SmoothFollowCSharp::distance);
  c.field("height", &SmoothFollowCSharp::height);
  c.field("heightDamping", &SmoothFollowCSharp::heightDamping);
  c.field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
}

GP_REGISTER(Smooth_Look_At) {
  c.field("target", &Smooth_Look_At::target);
  c.field("target2", &Smooth_Look_At::target2);
  c.field("target_2", &Smooth_Look_At::target_2).optional();
  c.field("smooth", &Smooth_Look_At::smooth);
  c.field("OrbitDegrees", &Smooth_Look_At::OrbitDegrees);
}

GameObject* pickForAircraft(World& world, const std::vector<GameObject*>& perAircraft) {
  int n = Store_Manager::plane_number(world);
  // The sign is tested before the cast, since -1 as size_t would be a huge index. A shorter array
  // is allowed: with five entries, aircraft 5 and 6 give nullptr.
  if (n < 0 || n > 6 || size_t(n) >= perAircraft.size()) return nullptr;
  return perAircraft[size_t(n)];
}

void SmoothFollowBB::lateUpdate() {
  if (!target) return;
  Transform& t = target->transform();
  Vec3 offset = glm::normalize(t.forward()) * float(distance) + Vec3(RotationX, RotationY, RotationZ);
  // The whole offset is subtracted, so the Rotation values act with reversed sign: RotationY = -3
  // puts the camera 3 units higher.
  transform().setPosition(t.position() - offset);
  transform().lookAt(t.position());
}

void SmoothFollowBB1::lateUpdate() {
  if (!target) return;
  Transform& t = target->transform();
  transform().setPosition(t.position() + glm::normalize(t.forward()) * float(distance) + Vec3(0, -7, 0));
  transform().lookAt(t.position());
}

void SmoothFollowCSharp::start() { target = pickForAircraft(world(), all_target); }

void SmoothFollowCSharp::lateUpdate() {
  if (!target) return;
  const float dt = time().deltaTime;
  Transform& t = target->transform();
  const Vec3 tp = t.position();
  const float wantedHeading = t.eulerAngles().y;
  const float wantedHeight = tp.y + height;
  // From 350 toward 10 the short way is +20, so rotationDamping 3 and dt 0.02 give 350 + 20 * 0.06
  // = 351.2.
  const float heading = LerpAngle(transform().eulerAngles().y, wantedHeading, rotationDamping * dt);
  const float newHeight = Lerp(transform().position().y, wantedHeight, heightDamping * dt);
  Vec3 p = tp - (quatFromEuler({0, heading, 0}) * kForward) * distance;
  // The heading-only rotation leaves p at the target's height, so the eased height replaces it.
  p.y = newHeight;
  transform().setPosition(p);
  transform().lookAt(tp);
}

void Smooth_Look_At::start() { target_2 = pickForAircraft(world(), target2); }

void Smooth_Look_At::lateUpdate() {
  // A time scale of 0 makes both orbit steps zero, so the orbit stops during a pause.
  const float scale = time().timeScale();
  if (target) {
    if (smooth)
      transform().rotateAround(target->transform().position(), kUp, OrbitDegrees * scale / 1.1f);
    else
      transform().lookAt(target->transform().position());
  } else if (target_2) {
    const Vec3 p = target_2->transform().position();
    transform().rotateAround(p, kUp, OrbitDegrees * scale / 100.0f);
    transform().lookAt(p);
  }
}

}  // namespace gp
