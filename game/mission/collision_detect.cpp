/*
 * Turns the aircraft's first contact with an object tagged "Environment" or "Water" into a failed
 * mission, and samples what lies beneath it. onCollisionEnter() picks one of two crash paths; both
 * set planeCrash, which shuts out later contacts, and raise Game_Manager::isFailed, which
 * Game_Manager::update() answers with the failed panel. The water and environment flags live in
 * the world and decide the text of that panel's banner. The body is looked up 1.1 s after start(),
 * so every use of it checks for null. The ground probe runs on its own timer and keeps its last
 * answer once the mission has failed.
 */
#include "game/mission/collision_detect.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/settings/settings.h"
#include "game/frontend/play_sound.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"

namespace gp {


GP_REGISTER(collisionDetect) {
  c.field("planeObj", &collisionDetect::planeObj);
  c.field("cameraHelper", &collisionDetect::cameraHelper);
  c.field("sF", &collisionDetect::sF);
  c.field("plane_Shadow", &collisionDetect::plane_Shadow);
  c.field("explosionPrefab", &collisionDetect::explosionPrefab);
  c.field("waterImpact", &collisionDetect::waterImpact);
  c.op("setActive", &collisionDetect::setActive);
  c.op("freez_it", &collisionDetect::freez_it);
}

GP_REGISTER(rayCast) {
  c.op("raycaster", &rayCast::raycaster);
}

void collisionDetect::start() {
  invoke("setActive", 1.1f);
  // These flags belong to the world, not to this object, so a crash from an earlier mission has to
  // be cleared here.
  environment_collision(world()) = false;
  isWaterDetected(world()) = false;
}

void collisionDetect::setActive() { planeRgb = planeObj ? planeObj->get<Rigidbody>() : nullptr; }

// Runs 0.6 s after an environment crash, which leaves the push and gravity time to move the wreck
// before it is held still.
void collisionDetect::freez_it() {
  if (planeRgb) planeRgb->setConstraints(Constraints::FreezeAll);
}

// One step of force along the world's forward axis, once per crash.
void collisionDetect::crashPush(float strength) {
  if (!forceAp) return;
  forceAp = false;
  if (planeRgb) planeRgb->addForce(Vec3(0, 0, strength), ForceMode::Force);
}

void collisionDetect::disableSmoothFollow() {
  if (Component* follow = sF ? sF->getByName("SmoothFollowCSharp") : nullptr) follow->setEnabled(false);
}

void collisionDetect::onCollisionEnter(const Collision& c) {
  // A contact with another tag leaves planeCrash false, so a later touch of ground or water still
  // counts.
  if (planeCrash || !c.gameObject) return;
  if (c.gameObject->compareTag("Environment")) crashIntoEnvironment();
  else if (c.gameObject->compareTag("Water")) crashIntoWater();
}

void collisionDetect::crashIntoEnvironment() {
  planeCrash = true;
  Game_Manager::isFailed(world()) = true;
  // A trigger passes through other colliders; as a solid box the wreck can come to rest on them.
  if (BoxCollider* box = planeObj ? planeObj->get<BoxCollider>() : nullptr) box->isTrigger = false;
  invoke("freez_it", 0.6f);
  Settings::SetInt(keys::Failed, 1);
  // Game_Manager::showFailed() tests the water flag first when it words the banner, so it must be
  // false for a crash on land.
  isWaterDetected(world()) = false;
  environment_collision(world()) = true;
  // Before 1.1 s the body is not known yet: the mission fails without touching it.
  if (planeRgb) planeRgb->setUseGravity(true);
  if (!explodeOnce) return;
  if (planeObj) guarded(this, "planecontroller_destroy", [&] { planeObj->broadcastMessage("planecontroller_destroy"); });
  explodeOnce = false;
  disableSmoothFollow();
  crashPush(3000);
  if (PlaySound::instance(world())) PlaySound::instance(world())->PlayCrashSound();
  Vec3 at = (planeObj ? planeObj->transform().position() : transform().position()) + Vec3(0, 0.1f, 0);
  world().spawn(explosionPrefab, at, transform().rotation());
  if (plane_Shadow) plane_Shadow->setActive(false);
}

// No freeze is scheduled here, unlike on land, so the body goes on falling with gravity switched
// on.
void collisionDetect::crashIntoWater() {
  if (planeObj) guarded(this, "planecontroller_destroy", [&] { planeObj->broadcastMessage("planecontroller_destroy"); });
  planeCrash = true;
  if (cameraHelper) {
    for (BoxCollider* b : cameraHelper->getAll<BoxCollider>()) b->setEnabled(false);
    if (CapsuleCollider* cap = cameraHelper->get<CapsuleCollider>()) cap->setEnabled(false);
  }
  disableSmoothFollow();
  Game_Manager::isFailed(world()) = true;
  Settings::SetInt(keys::Failed, 1);
  isWaterDetected(world()) = true;
  if (planeRgb) planeRgb->setUseGravity(true);
  crashPush(5000);
  Vec3 at = (planeObj ? planeObj->transform().position() : transform().position()) + Vec3(0, 0.3f, 0);
  world().spawn(waterImpact, at, transform().rotation());
  if (plane_Shadow) plane_Shadow->setActive(false);
}

// ---- Ground probe ----

void rayCast::start() {
  isWater(world()) = false;
  invokeRepeating("raycaster", 0.5f, 0.5f);
}

// The ray follows the aircraft's own down direction, so in a bank it points sideways. When nothing
// is hit, isWater keeps its former value instead of turning false.
void rayCast::raycaster() {
  if (Game_Manager::isFailed(world())) return;
  RaycastHit hit;
  if (Physics(*this).raycast(transform().position(), -transform().up(), &hit) && hit.gameObject)
    isWater(world()) = hit.gameObject->compareTag("Water");
}

}  // namespace gp
