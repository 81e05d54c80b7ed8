#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"

namespace gp {
namespace {
constexpr float kCruise = 14;       // metres above the ground on the way to the zone
constexpr float kGlide = 4;         // degrees of the final descent
constexpr float kMaxPitch = 12;     // degrees up or down the autopilot asks for
constexpr float kRollout = 0.25f;   // touchdown this far into the zone (fraction of its length)
constexpr float kDeg = 3.14159265f / 180;

bool shown(const GameObject* g) { return g && g->activeInHierarchy(); }
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}
float wrap180(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
}  // namespace

void Autopilot::emit(std::vector<ScriptAction>& out, std::vector<std::string> words) {
  ScriptAction a;
  a.verb = words[0];
  a.args.assign(words.begin() + 1, words.end());
  out.push_back(std::move(a));
}

void Autopilot::setStick(std::vector<ScriptAction>& out, float x, float y) {
  x = std::clamp(x, -1.0f, 1.0f);
  y = std::clamp(y, -1.0f, 1.0f);
  if (std::fabs(x - stickX_) < 0.01f && std::fabs(y - stickY_) < 0.01f && (x != 0 || y != 0 || stickX_ == 0)) return;
  stickX_ = x;
  stickY_ = y;
  emit(out, {"stick", num(x), num(y)});
}

void Autopilot::setThrottle(std::vector<ScriptAction>& out, float v) {
  if (v == throttle_) return;
  throttle_ = v;
  emit(out, {"slider", "throtle_Slider", num(v)});
}

bool Autopilot::findZone(World& world, const Vec3& from) {
  GameObject* z = world.findWithTag("landstay");
  BoxCollider* box = z ? z->get<BoxCollider>() : nullptr;
  if (!box) return false;
  Vec3 scale = z->transform().lossyScale();
  zone_.center = z->transform().position() + box->center * scale;
  zone_.half = glm::abs(box->size * scale) * 0.5f;
  Vec3 axis = zone_.half.z >= zone_.half.x ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  zone_.length = 2 * std::max(zone_.half.z, zone_.half.x);
  // Land in the direction that points from the start towards the zone.
  if (glm::dot(zone_.center - from, axis) < 0) axis = -axis;
  zone_.axis = axis;
  return true;
}

void Autopilot::plan(World& world, std::vector<ScriptAction>& out) {
  now_ = world.runTime();
  Game_Manager* gm = Game_Manager::instance;
  if (!gm || !gm->player) return;
  if (gm->player != aircraft_) {  // a new mission
    *this = Autopilot();
    aircraft_ = gm->player;
  }
  if (phase_ == Phase::Done) return;
  if (Game_Manager::isComplete || Game_Manager::isFailed) {
    if (braking_) emit(out, {"release", "BreakButton"});
    braking_ = false;
    if (stickX_ != 0 || stickY_ != 0) emit(out, {"stick", "0", "0"});
    stickX_ = stickY_ = 0;
    // Said on the console, not in the game's log: a replay without the autopilot traces the same.
    std::printf("Autopilot: %s\n", Game_Manager::isComplete ? "landed" : "the mission failed");
    phase_ = Phase::Done;
    return;
  }
  // Dialogs on the way.
  if (shown(gm->instructionBG)) return emit(out, {"click", "InstructionClose"});
  if (GameObject* panel = world.find("LandingPanel"); shown(panel))
    return emit(out, {"click", "LandingInstructionClose"});
  if (shown(gm->alert_fuel)) {
    if (fuelOfferSeen_ < 0) {
      fuelOfferSeen_ = now_;
      return emit(out, {"click", "Bonus_fuel"});
    }
    if (now_ - fuelOfferSeen_ > 8) return emit(out, {"click", "close_fuel_bonus"});
    return;
  }
  if (!shown(gm->gamePlay)) return;
  auto* heli = gm->player->get<HeliController>();
  if (!heli || !heli->enabled()) return;

  const Transform& tr = heli->transform();
  const Vec3 p = tr.position();
  if (!haveZone_) {
    haveZone_ = findZone(world, p);
    if (!haveZone_) {
      std::printf("Autopilot: no collider tagged \"landstay\" in this scene; nothing to land on\n");
      phase_ = Phase::Done;
      return;
    }
  }
  const float k = float(std::max(1, heli->isPlane_Exspeed));
  const Vec3 axis = zone_.axis;
  const Vec3 side(axis.z, 0, -axis.x);
  const Vec3 nearEnd = zone_.center - axis * (zone_.length * 0.5f);
  const Vec3 touchdown = nearEnd + axis * (zone_.length * kRollout);
  const float along = glm::dot(p - touchdown, axis);  // < 0 before the touchdown point
  const float lateral = glm::dot(p - zone_.center, side);
  const bool overZone = std::fabs(lateral) < zone_.half.x * 0.9f && along > -zone_.length * kRollout &&
                        along < zone_.length * (1 - kRollout) - 20;

  // Throttle: open for the flight, closed with the brake held once down in the zone.
  if (phase_ == Phase::Stop || (overZone && p.y <= 3.0f && phase_ == Phase::Final)) {
    phase_ = Phase::Stop;
    setThrottle(out, 0);
    setStick(out, 0, 0);
    if (!braking_) {
      braking_ = true;
      emit(out, {"press", "BreakButton"});
    }
    return;
  }
  setThrottle(out, 1);
  if (phase_ == Phase::Roll) {
    if (heli->displayV / 1.35f < 180 && !HeliController::isTakeOff) return setStick(out, 0, 0);
    phase_ = Phase::Approach;
  }

  // Where to fly: straight in when the zone lies far enough ahead, else out and back round.
  const float finalLen = std::max(250.0f * k, kCruise / std::tan(kGlide * kDeg) * 1.5f);
  Vec3 target = touchdown + axis * (along + 120 * k);  // a point on the centre line ahead
  if (phase_ == Phase::Approach) {
    if (along < -finalLen * 0.5f || (along < 0 && std::fabs(lateral) < 30 * k)) {
      phase_ = Phase::Final;
    } else {
      // Past or beside the zone: fly to the start of a final approach, off to one side first.
      Vec3 gate = touchdown - axis * finalLen;
      target = glm::dot(p - gate, axis) > 0 ? gate + side * (160 * k) : gate;
      if (glm::length(Vec2(p.x - gate.x, p.z - gate.z)) < 60 * k) phase_ = Phase::Final;
    }
  }

  // Gear down for the final descent (a ground start keeps it down throughout).
  if (phase_ == Phase::Final && !heli->isLandingGear && heli->gear_anim && p.y > 4 &&
      p.y < float(heli->gear_hide_height) && now_ - lastGearClick_ > 1) {
    lastGearClick_ = now_;
    emit(out, {"click", "landing_DownGear"});
  }

  // Heading: turn towards the target; the stick's x turns right when positive.
  const Vec3 fwd = tr.forward();
  float heading = std::atan2(fwd.x, fwd.z) / kDeg;
  float want = std::atan2(target.x - p.x, target.z - p.z) / kDeg;
  float turn = HeliController::isTakeOff ? wrap180(want - heading) / 25.0f : 0;

  // Height: cruise, then a glide path down to the touchdown point.
  float height = kCruise;
  if (phase_ == Phase::Final) height = std::min(kCruise, 2 + std::max(0.0f, -along) * std::tan(kGlide * kDeg));
  const float groundSpeed = std::max(0.05f, heli->speed) * 10 * k;
  float climb = std::clamp(0.6f * (height - p.y), -3.0f * k, 3.0f * k);
  float pitchUp = std::clamp(std::asin(std::clamp(climb / groundSpeed, -1.0f, 1.0f)) / kDeg, -kMaxPitch, kMaxPitch);
  // The controller pitches to rot.x = stick.y * 15 degrees, nose up for negative rot.x.
  const float bend = float(heli->speed < 0.3f ? heli->bend_yAxis : heli->bend_yAxis + 5);
  float wantRot = -pitchUp;
  float stickY = (wantRot + 0.8f * (wantRot - heli->rot.x)) / bend;
  setStick(out, turn, stickY);
}

}  // namespace gp

