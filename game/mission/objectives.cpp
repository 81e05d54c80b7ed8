/*
 * Runs the scripted moments of a mission, set off by triggers, frame updates and delayed calls. A
 * collectible passes its number to the route markers, found through shared world state, and raises
 * the manager's count. The landing trigger slows the world almost to a standstill until its close
 * method restores the saved time scale. The bird homes in on the chosen aircraft, and the strike
 * trigger hands over to play in two delayed steps.
 */
#include "game/mission/objectives.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/settings/settings.h"
#include "game/frontend/play_sound.h"
#include "game/common/flight_state.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"

namespace gp {


GP_REGISTER(destroy_this) {
  c.triggers({"Player"});
  c.field("this_number", &destroy_this::this_number);
  c.field("play_once", &destroy_this::play_once);
}

GP_REGISTER(Follow_Checkpoints) {
  // Four entries are needed because activate_checkpoint reveals indexes 2 and 3.
  c.field("checkpoints", &Follow_Checkpoints::checkpoints).atLeast(4);
  c.op("activate_checkpoint", &Follow_Checkpoints::activate_checkpoint);
}

GP_REGISTER(landingdetect) {
  c.triggers({"Player"});
  c.field("LandingPanel", &landingdetect::LandingPanel);
  c.op("LandingInstructionClose", &landingdetect::LandingInstructionClose);
}

GP_REGISTER(segal_mov) {
  c.field("target_obj", &segal_mov::target_obj).atLeast(7);
}

GP_REGISTER(triggerEnterRing) {
  c.triggers({"segull"});
  c.field("segull_obj", &triggerEnterRing::segull_obj);
  c.field("activate_SmokeTrail", &triggerEnterRing::activate_SmokeTrail);
  c.field("game_play", &triggerEnterRing::game_play);
  c.field("joystick", &triggerEnterRing::joystick);
  c.field("main_camera", &triggerEnterRing::main_camera);
  // These two names are also the strings onTriggerEnter passes to invoke, so both spellings must
  // stay the same.
  c.op("time_scale", &triggerEnterRing::time_scale);
  c.op("destroy_seg", &triggerEnterRing::destroy_seg);
}

GP_REGISTER(destroyThis) { c.op("destroyMe", &destroyThis::destroyMe); }

// ---- Collectibles ----

void destroy_this::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player") || !play_once) return;
  // Cleared first: the object lives on for 0.1 s, and another contact in that time would count it
  // twice.
  play_once = false;
  gameObject().destroy(0.1f);
  if (Follow_Checkpoints::Chk_instance(world())) Follow_Checkpoints::Chk_instance(world())->activate_checkpoint(this_number);
  Game_Manager::sprite_obj_count(world()) += 1;
  if (auto* box = get<BoxCollider>()) box->setEnabled(false);
  if (auto* sprite = get<SpriteRenderer>()) sprite->setColor(Color{0, 1, 0, 1});
  if (PlaySound::instance(world())) PlaySound::instance(world())->PlayCollectSound();
}

// Pickups 0 and 1 may come in either order: the first reveals marker 2, and the second, finding 2
// already active, reveals 3. Pickup 2 goes straight to 3, and other numbers reveal nothing.
void Follow_Checkpoints::activate_checkpoint(int j) {
  auto hiddenAt = [this](size_t i) { return i < checkpoints.size() && checkpoints[i] && !checkpoints[i]->activeSelf(); };
  if (j == 0 || j == 1) {
    if (hiddenAt(2)) checkpoints[2]->setActive(true);
    else if (hiddenAt(3)) checkpoints[3]->setActive(true);
  } else if (j == 2) {
    if (hiddenAt(3)) checkpoints[3]->setActive(true);
  }
}

// ---- Landing instructions ----

void landingdetect::start() {
  isDialogboxShow(world()) = false;
  timescaleValue = 0;
}

void landingdetect::onTriggerEnter(Collider& other) { offer(other); }
// Staying counts as well as entering, so an aircraft that came in facing away is offered the
// instructions once it turns towards the zone.
void landingdetect::onTriggerStay(Collider& other) { offer(other); }

// Within 60 degrees of the bearing to the zone, seen from above; without a zone, any heading.
bool landingdetect::headingForTheZone(const GameObject& plane) const {
  const GameObject* zone = world().findWithTag("landstay");
  if (!zone) return true;
  const Vec3 to = zone->transform().position() - plane.transform().position();
  const Vec3 fwd = plane.transform().forward();
  const Vec2 a(to.x, to.z), b(fwd.x, fwd.z);
  // Almost above the zone, or pointing almost straight up or down, there is no usable bearing to
  // compare, and normalizing a zero vector would not give a valid one.
  if (glm::length(a) < 1 || glm::length(b) < 1e-3f) return true;
  // The dot product of unit vectors is the cosine of the angle between them: dead ahead gives 1,
  // 45 degrees about 0.71 and passes, abeam gives 0 and fails.
  return glm::dot(glm::normalize(a), glm::normalize(b)) > 0.5f;
}

void landingdetect::offer(Collider& other) {
  if (!other.gameObject().compareTag("Player") || isDialogboxShow(world())) return;
  if (!headingForTheZone(other.gameObject())) return;
  if (LandingPanel) LandingPanel->setActive(true);
  isDialogboxShow(world()) = true;
  // Saved before the slowdown overwrites it. The flag set above keeps the next stay call from
  // saving 0.01 in its place.
  timescaleValue = world().time().timeScale();
  world().setTimeScale(0.01f);
}

void landingdetect::LandingInstructionClose() {
  if (LandingPanel) LandingPanel->setActive(false);
  // Stays true after closing, so offer() does not open the panel again until start() clears the
  // flag.
  isDialogboxShow(world()) = true;
  world().setTimeScale(timescaleValue);
}

// ---- Bird strike ----

void segal_mov::start() {
  int n = Store_Manager::plane_number(world());
  // A plane number outside the list leaves no target, and update() then leaves the bird where it
  // is.
  target = n >= 0 && size_t(n) < target_obj.size() ? target_obj[size_t(n)] : nullptr;
  mov = Settings::GetInt(keys::health_Index) > 0;
}

void segal_mov::update() {
  if (!mov || !target) return;
  Vec3 here = transform().position(), there = target->transform().position();
  Vec3 d = there - here;
  float dist = glm::length(d), stepLen = 5 * time().deltaTime;
  // Snaps to the target when it is within one step, which avoids overshooting and dividing by a
  // zero distance. At 0.02 s a frame the step is 0.1.
  transform().setPosition(dist <= stepLen ? there : here + d / dist * stepLen);
}

void triggerEnterRing::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("segull") || !collide_once) return;
  collide_once = false;
  if (segull_obj) segull_obj->transform().setParent(nullptr, true);
  other.gameObject().destroy();
  // Must run later than time_scale below (0.8 s against 0.5 s), because destroy_seg destroys the
  // object this component sits on.
  invoke("destroy_seg", 0.8f);
  if (activate_SmokeTrail) activate_SmokeTrail->setActive(true);
  world().state<FlightState>().isPlane_hitted = true;
  invoke("time_scale", 0.5f);
}

void triggerEnterRing::time_scale() {
  world().setTimeScale(1);
  if (game_play) game_play->setActive(true);
  if (joystick) joystick->setActive(true);
}

void triggerEnterRing::destroy_seg() {
  if (main_camera) {
    if (Component* sf = main_camera->getByName("SmoothFollowCSharp")) sf->setEnabled(true);
    if (Component* cam = main_camera->getByName("Camera")) cam->setEnabled(true);
  }
  if (segull_obj) segull_obj->destroy();
  gameObject().destroy();
}

}  // namespace gp
