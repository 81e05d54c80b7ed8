#include "game/flight/flight_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/common/mission_state.h"

namespace gp {

GP_REGISTER(Flight_Advice) {
  c.field("heightText", &Flight_Advice::heightText);
  c.field("warning", &Flight_Advice::warning);
  c.field("stallSpeed", &Flight_Advice::stallSpeed);
}

namespace {
constexpr float kGearHeight = 2;     // the controller holds an aircraft on its gear at this height
constexpr float kHoldSlack = 0.01f;  // within this of the hold it stands on its gear
constexpr float kAirborne = 0.3f;    // wheels higher than this: a stall drops the aircraft (2.3 on the runway)
constexpr float kRaised = 0.3f;      // ground this far above the runway's level meets the hull
constexpr float kNear = 15;          // below this height the ground is looked at every frame
// The gear-up warning waits until the wheels are this low: the route's gates are flown at 25-45 m,
// under the height where the contextual GEAR button appears, and a banner there hid the gates.
constexpr float kGearWarnHeight = 10;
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

float Flight_Advice::wheelHeight(const HeliController& h, bool haveGround, float groundY) {
  const float y = h.transform().position().y;
  if (h.isLandingGear && !HeliController::isGravity(h.world()) && !h.world().state<CrashState>().isWater && y <= kGearHeight + kHoldSlack)
    return 0;
  if (!haveGround) return -1;
  return std::max(0.0f, y - kGearHeight - groundY);
}

std::string Flight_Advice::heightReadout(float wheels) {
  if (wheels < 0) return "---";
  if (wheels == 0) return "0 m";
  char buf[32];
  if (wheels < 9.95f)
    std::snprintf(buf, sizeof buf, "%.1f m", double(wheels));
  else
    std::snprintf(buf, sizeof buf, "%ld m", std::lround(wheels));
  return buf;
}

const char* Flight_Advice::adviceFor(const HeliController& h, float wheels, float groundY, float stallSpeed) {
  if (HeliController::isGravity(h.world()) || h.world().state<MissionState>().isFailed || h.world().state<MissionState>().isComplete) return "";
  const float above = wheels < 0 ? 1e9f : wheels;
  const bool airborne = above > kAirborne;
  if (!h.isLandingGear && above < std::min(float(h.gear_hide_height), kGearWarnHeight)) return "GEAR UP - lower it to land";
  if (airborne && h.world().state<MissionState>().isBreakPressed) return "BRAKE IN THE AIR - it stalls";
  if (airborne && HeliController::isTakeOff(h.world()) && h.speed < stallSpeed) return "LOW SPEED - add throttle";
  if (groundY > kRaised && above < 4) return "HIGH GROUND - land on the runway";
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
    if (h != lookedFrom_ || now >= nextLook_ || !haveGround_ || y - ground_ < kNear) {
      lookedFrom_ = h;
      nextLook_ = now + kLookEvery;
      haveGround_ = groundBelow(*h, ground_);
    }
    const float wheels = wheelHeight(*h, haveGround_, ground_);
    height = heightReadout(wheels);
    advice = adviceFor(*h, wheels, haveGround_ ? ground_ : 0, stallSpeed);
  }
  if (height != shownHeight_) {
    shownHeight_ = height;
    if (Text* t = textOf(heightText)) t->setText(height);
  }
  if (advice != shownAdvice_) {
    shownAdvice_ = advice;
    if (Text* t = textOf(warning)) t->setText(advice);
  }
  if (warning && warning->activeSelf() == advice.empty()) warning->setActive(!advice.empty());
}

}  // namespace gp
