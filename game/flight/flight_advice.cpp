/*
 * Keeps two HUD texts up to date for the aircraft being flown: its height above the ground and a
 * single warning. Each frame update() finds the active aircraft, refreshes the ground height with
 * a downward ray when that is due, and passes the result to adviceFor(), which picks the message.
 * The last ground reading and the last shown strings are kept between frames, so rays and text
 * changes happen only when needed.
 */
#include "game/flight/flight_advice.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/flight/mission_link.h"

namespace gp {

GP_REGISTER(Flight_Advice) {
  c.field("heightText", &Flight_Advice::heightText);
  c.field("warning", &Flight_Advice::warning);
  c.field("stallSpeed", &Flight_Advice::stallSpeed);
}

namespace {
constexpr float kGearHeight = 2;     // the controller holds an aircraft on its gear at this height
constexpr float kAirborne = 2.3f;    // above this a stall drops the aircraft
constexpr float kRaised = 0.3f;      // ground this far above the runway's level meets the hull
constexpr float kNear = 15;          // below this height the ground is looked at every frame
constexpr double kLookEvery = 0.1;   // higher up, ten times a second

// Climbs the parent chain, so the root itself and anything nested under it count as inside; a null
// object does not.
bool within(const GameObject* g, const GameObject& root) {
  for (; g; g = g->parent())
    if (g == &root) return true;
  return false;
}

Text* textOf(GameObject* g) {
  if (!g) return nullptr;
  if (Text* t = g->get<Text>()) return t;
  return g->getInChildren<Text>(true);
}
}  // namespace

// The order of the tests is the priority, as the first match is the one message shown. Nothing is
// said once the aircraft is falling or the mission has ended.
const char* Flight_Advice::adviceFor(const HeliController& h, float aboveGround, float groundY, float stallSpeed) {
  const float y = h.transform().position().y;
  if (HeliController::isGravity || MissionLink::isFailed() || MissionLink::isComplete()) return "";
  if (!h.isLandingGear && aboveGround < float(h.gear_hide_height)) return "GEAR UP - lower it to land";
  if (y > kAirborne && MissionLink::isBreakPressed()) return "BRAKE IN THE AIR - it stalls";
  if (y > kAirborne && HeliController::isTakeOff && h.speed < stallSpeed) return "LOW SPEED - add throttle";
  if (groundY > kRaised && aboveGround < 4) return "HIGH GROUND - land on the runway";
  return "";
}

bool Flight_Advice::groundBelow(const HeliController& heli, float& groundY) {
  // The first hit that is not the aircraft itself (the ray starts inside its hull).
  for (const RaycastHit& hit : Physics(heli).raycastAll(heli.transform().position(), Vec3(0, -1, 0)))
    if (!within(hit.gameObject, heli.gameObject())) {
      groundY = hit.point.y;
      return true;
    }
  // groundY is left untouched here, so use it only after a true result.
  return false;
}

HeliController* Flight_Advice::flying() const {
  for (GameObject* g : world().findAllWithTag("Player"))
    if (g->activeInHierarchy())
      if (auto* h = g->get<HeliController>(); h && h->enabled()) return h;
  return nullptr;
}

void Flight_Advice::update() {
  HeliController* h = flying();
  std::string height, advice;
  if (h) {
    const double now = world().time().unscaledTime;
    const float y = h->transform().position().y;
    // A change of aircraft, a missing reading or a height under 15 above the last ground forces a
    // new look at once; otherwise the stored ground serves for up to 0.1 s.
    if (h != lookedFrom_ || now >= nextLook_ || !haveGround_ || y - ground_ < kNear) {
      lookedFrom_ = h;
      nextLook_ = now + kLookEvery;
      haveGround_ = groundBelow(*h, ground_);
    }
    const bool haveGround = haveGround_;
    const float ground = ground_;
    // The gear height is taken off so that standing reads 0: at y 14.6 over ground 0 the result is
    // 12.6, shown as "13 m".
    const float above = haveGround ? std::max(0.0f, y - ground - kGearHeight) : 0;
    height = haveGround ? std::to_string(int(std::lround(above))) + " m" : "---";
    // Without ground the huge height keeps the gear and high-ground warnings quiet, while the
    // brake and speed warnings still work.
    advice = adviceFor(*h, haveGround ? above : 1e9f, haveGround ? ground : 0, stallSpeed);
  }
  // With no aircraft flying both strings are empty, so the old texts are cleared once.
  if (height != shownHeight_) {
    shownHeight_ = height;
    if (Text* t = textOf(heightText)) t->setText(height);
  }
  if (advice != shownAdvice_) {
    shownAdvice_ = advice;
    if (Text* t = textOf(warning)) t->setText(advice);
  }
  // True only when visibility and advice disagree, so setActive() runs just on a change.
  if (warning && warning->activeSelf() == advice.empty()) warning->setActive(!advice.empty());
}

}  // namespace gp
