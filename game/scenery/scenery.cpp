/*
 * Moves, spins, blinks, shows and hides scene objects through small components that do not depend
 * on each other. Start methods prepare what later frames read, such as the path's first heading or
 * the swing's rate, and the update methods then apply one step per frame. The blinking pair runs
 * on repeating timers instead, and steering and the finger's ray run in the fixed step.
 */
#include "game/scenery/scenery.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/components.h"

namespace gp {


GP_REGISTER(WayPoint) {
  c.field("waypoints", &WayPoint::waypoints);
  c.field("waypointRadius", &WayPoint::waypointRadius);
  c.field("damping", &WayPoint::damping);
  c.field("loop", &WayPoint::loop);
  c.field("speed", &WayPoint::speed);
  c.field("faceHeading", &WayPoint::faceHeading);
}

GP_REGISTER(FloatScript) {
  c.field("frequMin", &FloatScript::frequMin);
  c.field("frequMax", &FloatScript::frequMax);
  c.field("height", &FloatScript::height);
}

GP_REGISTER(rotate_me) {}

GP_REGISTER(Translate) {
  c.field("RotationSpeedX", &Translate::RotationSpeedX);
  c.field("RotationSpeedY", &Translate::RotationSpeedY);
  c.field("RotationSpeedZ", &Translate::RotationSpeedZ);
  c.field("TranslationSpeedX", &Translate::TranslationSpeedX);
  c.field("TranslationSpeedY", &Translate::TranslationSpeedY);
  c.field("TranslationSpeedZ", &Translate::TranslationSpeedZ);
}

GP_REGISTER(blink) { c.op("toggleSprite", &blink::toggleSprite); }

GP_REGISTER(animateArrow) {
  c.field("Arrow1", &animateArrow::Arrow1);
  c.field("Arrow2", &animateArrow::Arrow2);
  c.field("isActive", &animateArrow::isActive);
  c.op("alternate", &animateArrow::alternate);
}

GP_REGISTER(disable_this) {}

GP_REGISTER(shown_with) {
  c.field("panel", &shown_with::panel).optional();
  c.field("camera", &shown_with::camera).optional();
  c.field("objects", &shown_with::objects);
}

GP_REGISTER(rig) {
  c.field("targetItem", &rig::targetItem);
  c.field("rotationRate", &rig::rotationRate);
  c.field("layerMask", &rig::layerMask);
}

// --- WayPoint

void WayPoint::start() {
  xform = &transform();
  // Starting from the object's own forward axis makes it set off the way it faces and bend toward
  // the first point.
  currentHeading = transform().forward();
  if (waypoints.empty()) {
    logLine("No waypoints on " + gameObject().name());
    setEnabled(false);
    return;
  }
  targetwaypoint = 0;
  rigidmember = get<Rigidbody>();
  useRigidbody = rigidmember != nullptr;
}

void WayPoint::fixedUpdate() {
  if (waypoints.empty()) return;
  GameObject* w = waypoints[size_t(targetwaypoint) % waypoints.size()];
  if (!w) return;
  targetHeading = w->transform().position() - transform().position();
  // At damping 0.1 and a step of 0.02 s the heading closes 0.002 of the gap. The clamp stops a
  // large damping from overshooting the target heading.
  const float f = std::clamp(damping * time().fixedDeltaTime, 0.0f, 1.0f);
  currentHeading = currentHeading + (targetHeading - currentHeading) * f;
}

void WayPoint::update() {
  if (waypoints.empty()) return;
  // The heading keeps its length, so speed multiplies it: a heading 10 units long at speed 2 moves
  // 20 units per second.
  if (useRigidbody && rigidmember)
    rigidmember->setVelocity(currentHeading * speed);
  else
    transform().setPosition(transform().position() + currentHeading * time().deltaTime * speed);
  // A heading of zero length gives no direction to look in.
  if (faceHeading && glm::length(currentHeading) > 0)
    transform().lookAt(transform().position() + currentHeading);
  GameObject* w = waypoints[size_t(targetwaypoint) % waypoints.size()];
  if (!w) return;
  if (glm::length(transform().position() - w->transform().position()) <= waypointRadius) {
    ++targetwaypoint;
    if (targetwaypoint >= int(waypoints.size())) {
      targetwaypoint = 0;
      // The index is already back at 0, so enabling the component again runs the path from its
      // first point.
      if (!loop) setEnabled(false);
    }
  }
}

// --- small movers

void FloatScript::start() {
  // The distribution needs its lower bound first, so the two fields may be given in either order.
  const float lo = std::min(frequMin, frequMax), hi = std::max(frequMin, frequMax);
  randomInterval = std::uniform_real_distribution<float>(lo, hi)(random(world()));
  // The swing starts where it stands now: the first frame moves by one frame's worth.
  const float swing = std::sin(float(time().time) * randomInterval) * 60 / randomInterval;
  rise_ = swing * height;
  nod_ = swing * 2;
}

void FloatScript::update() {
  // Frame by frame at 60 Hz the motion adds cos(t w) x height: its sum is sin(t w) x 60 / w.
  // Moving by the change of that sum since the last frame keeps the object on its swing however
  // long a frame is (a paused frame moves nothing).
  if (!(randomInterval > 0)) return;
  // At rate 2 the swing peaks at 30, which with height 0.014 is a rise of 0.42 and a nod of 60.
  const float swing = std::sin(float(time().time) * randomInterval) * 60 / randomInterval;
  const float rise = swing * height, nod = swing * 2;
  Vec3 p = transform().position();
  // Adding only the change leaves intact whatever else has moved the object in the meantime.
  p.y += rise - rise_;
  transform().setPosition(p);
  transform().rotate(kRight, nod - nod_, Space::Self);
  rise_ = rise;
  nod_ = nod;
}

void rotate_me::update() { transform().rotate(kForward, -5, Space::Self); }

void Translate::update() {
  // A zero step is skipped: moving by nothing through the parent's matrix and back drifts.
  const Vec3 turn(RotationSpeedX, RotationSpeedY, RotationSpeedZ);
  const Vec3 move(TranslationSpeedX, TranslationSpeedY, TranslationSpeedZ);
  // The turn comes first, so the move follows the object's new axes. Both are amounts per frame.
  if (turn != Vec3(0)) transform().rotate(turn, Space::Self);
  if (move != Vec3(0)) transform().translate(move, Space::Self);
}

// --- blink and arrows

void blink::start() {
  sp = get<SpriteRenderer>();
  invokeRepeating("toggleSprite", kPeriod, kPeriod);
}

void blink::toggleSprite() {
  // While the object is hidden the sprite keeps its last state instead of flipping unseen.
  if (!gameObject().activeInHierarchy() || !sp) return;
  sp->setEnabled(!sp->enabled());
}

void animateArrow::start() { invokeRepeating("alternate", kPeriod, kPeriod); }

void animateArrow::alternate() {
  // The flag flips before it is used, so with the default true the first call hides Arrow1 and
  // shows Arrow2.
  isActive = !isActive;
  if (Arrow1)
    if (auto* m = Arrow1->get<MeshRenderer>()) m->setEnabled(isActive);
  if (Arrow2)
    if (auto* m = Arrow2->get<MeshRenderer>()) m->setEnabled(!isActive);
}

// --- disable_this

void disable_this::onEnable() { startRoutine(hideLater(), "hideLater"); }

// Only raises the flag after the wait; update() does the hiding, so the timer and the back key
// share one path.
Routine disable_this::hideLater() {
  co_await Wait(kDelay);
  is_active = true;
}

void disable_this::update() {
  if (Input(*this).backKeyDown()) is_active = true;
  if (is_active) gameObject().setActive(false);
}

void disable_this::onDisable() {
  // A wait left running would hide the object early when it is shown again, and a flag left set
  // would hide it on its first update.
  stopRoutine("hideLater");
  is_active = false;
}

// --- rig

void rig::start() { layerMask = ~layerMask; }

void rig::fixedUpdate() {
  const Input in(*this);
  if (in.touchCount() < 1) return;
  Camera* cam = Camera::main(world());
  if (!cam) return;
  const Touch t = in.getTouch(0);
  const Vec3 dir = cam->screenToWorldDirection(t.position);
  // start() has inverted the mask, so the default 260 excludes layer bits 2 and 8 and the ray
  // tests the others, up to 50 units away.
  if (!Physics(*this).raycast(cam->transform().position(), dir, &hit, 50, layerMask)) return;
  if (in.touchCount() != 1) return;
  if (t.phase == TouchPhase::Moved && targetItem)
    targetItem->transform().rotate(kUp, t.deltaPosition.x * rotationRate, Space::World);
}

// --- shown_with

void shown_with::update() {
  // With neither a panel nor a camera set the objects stay hidden; with both set, both conditions
  // must hold.
  const bool on = (panel || camera) && (!panel || panel->activeInHierarchy()) &&
                  (!camera || (camera->enabled() && camera->gameObject().activeInHierarchy()));
  for (GameObject* o : objects)
    if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace gp
