#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/pilot_common.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/mission/objectives.h"

namespace gp {
namespace {
using namespace pilot;

bool shown(const GameObject* g) { return g && g->activeInHierarchy(); }
}  // namespace

// The collectibles still in sight: shown, not yet picked up. The scene's are gathered once.
std::vector<GameObject*> Autopilot::collectiblesInSight(World& world) {
  if (!coinsFound_) {
    coinsFound_ = true;
    for (GameObject* root : world.roots())
      for (destroy_this* d : root->getAllInChildren<destroy_this>(true)) coins_.emplace_back(&d->gameObject());
  }
  std::vector<GameObject*> out;
  for (const ObjectRef& ref : coins_) {
    GameObject* g = ref.get();
    destroy_this* d = g ? g->get<destroy_this>() : nullptr;
    if (d && d->play_once && shown(g)) out.push_back(g);
  }
  return out;
}

// An object of the scene by name, looked up once.
GameObject* Autopilot::named(World& world, ObjectRef& cache, const char* name) {
  if (!cache) cache = world.findAny(name);
  return cache.get();
}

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

bool Autopilot::findZone(World& world) {
  GameObject* z = world.findWithTag("landstay");
  BoxCollider* box = z ? z->get<BoxCollider>() : nullptr;
  if (!box) return false;
  Vec3 scale = z->transform().lossyScale();
  zone_.center = z->transform().position() + box->center * scale;
  zone_.half = glm::abs(box->size * scale) * 0.5f;
  zone_.axis = zone_.half.z >= zone_.half.x ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  zone_.length = 2 * std::max(zone_.half.z, zone_.half.x);
  zone_.width = 2 * std::min(zone_.half.z, zone_.half.x);
  return true;
}

// The ground (or whatever stands on it, or the sea) under a point, as the pilot sees it.
float Autopilot::ground(float x, float z) const {
  auto* physics = world_ ? world_->services().physics : nullptr;
  RaycastHit hit;
  if (physics && physics->raycast(Vec3(x, 2000, z), Vec3(0, -1, 0), &hit, 4000, Physics::kAllLayers))
    return hit.point.y;
  return 0;
}

// The climb angle that keeps the clearance over what lies ahead on this heading.
float Autopilot::climbFloor(const Vec3& p, float heading, float clearance) const {
  const Vec3 dir(std::sin(heading * kDeg), 0, std::cos(heading * kDeg));
  const float v = std::max(groundSpeed_, 10.0f);
  float floor = -90;
  for (float s : {1.5f, 3.0f, 5.0f, 8.0f, 12.0f}) {
    float d = std::max(v * s, 15.0f * s);
    Vec3 q = p + dir * d;
    // Only what stands higher than the clearance allows: far below counts for nothing.
    float need = ground(q.x, q.z) + clearance - p.y;
    if (need > 0) floor = std::max(floor, std::atan2(need, d) / kDeg);
  }
  return floor;
}

// The ground speed at full boosted throttle, from the speed seen at this readout.
float Autopilot::cruiseSpeed() const {
  const float speed = float(status_.speed) / kReadoutPerSpeed;
  return std::max(5.0f, groundSpeed_ / std::max(speed, 0.2f) * 1.35f);
}

// Time to fly from a to b entering with heading inHeading: the straight leg, the turn onto it
// and any climb slower than the leg.
double Autopilot::legTime(const Vec3& a, const Vec3& b, float inHeading, float* outHeading) const {
  const float v = cruiseSpeed();
  const float d = flat(a, b);
  const float h = headingOf(b - a);
  const float turn = std::fabs(wrap180(h - inHeading)) * kDeg;
  // A point inside the turn circle needs a wider loop.
  float extra = radius_ * turn;
  if (turn > 1.2f && d < 2 * radius_) extra += 2 * 3.14159f * radius_;
  if (outHeading) *outHeading = h;
  double t = (d + extra) / v;
  double climb = std::fabs(b.y - a.y) / (v * std::sin(kMaxClimb * 0.7f * kDeg));
  return std::max(t, climb);
}

// From a point flying a heading to a stop in the zone: to the start of the final, the final,
// the roll-out.
double Autopilot::landingTime(const Vec3& from, float heading) const {
  const float v = cruiseSpeed();
  Vec3 gate = touchdown_ - axis_ * finalLen_;
  gate.y = 2 + finalLen_ * std::tan(kGlide * kDeg);
  float h;
  double t = legTime(from, gate, heading, &h);
  t += radius_ * std::fabs(wrap180(headingOf(axis_) - h)) * kDeg / v;
  return t + finalLen_ / v + 12;
}

void Autopilot::chooseRunwayDirection(const Vec3& from) {
  // Land along the zone's long side, the way whose final is clear of the ground and the
  // shorter to reach.
  float best = 1e30f;
  for (float sign : {1.0f, -1.0f}) {
    Vec3 axis = zone_.axis * sign;
    Vec3 nearEnd = zone_.center - axis * (zone_.length * 0.5f);
    Vec3 td = nearEnd + axis * (zone_.length * kTouchdown);
    td.y = 2;
    bool clear = true;
    for (float s = zone_.length * kTouchdown + 40; s < finalLen_; s += 40) {
      Vec3 q = td - axis * s;
      if (ground(q.x, q.z) + 6 > 2 + s * std::tan(kGlide * kDeg)) clear = false;
    }
    Vec3 gate = td - axis * finalLen_;
    float cost = flat(from, gate) + radius_ * std::fabs(wrap180(headingOf(axis) - headingOf(gate - from))) * kDeg +
                 (clear ? 0 : 1e6f);
    if (cost < best) {
      best = cost;
      axis_ = axis;
      touchdown_ = td;
    }
  }
}

// Gauge steps until the engine is cut, times the gauge's period, less the time since its last
// step; the offer before empty pauses the gauge once.
double Autopilot::fuelLeft(World& world) const {
  Game_Manager* gm = Game_Manager::instance(world);
  if (!gm || fuelShown_ < 0) return 1e9;
  const double rate = std::max(1.0f, gm->fuel_decrease_rate);
  const int steps = fuelShown_ + (fuelOfferDone_ ? 1 : 2);
  return steps * rate - (now_ - fuelStepAt_);
}

// The mission timer's text, "Time : N Sec", while it is shown.
double Autopilot::timerLeft(World& world) {
  GameObject* score = named(world, score_, "Score");
  if (!shown(score)) return 1e9;
  Text* t = score->get<Text>();
  if (!t) return 1e9;
  const std::string& s = t->text();
  size_t colon = s.find(':');
  if (colon == std::string::npos) return 1e9;
  return std::atof(s.c_str() + colon + 1);
}

// Which collectibles to fetch, and in what order: the most that fuel and time allow with a
// margin, then the quickest.
void Autopilot::replan(World& world, const Vec3& p) {
  std::vector<GameObject*> all = collectiblesInSight(world);
  collectibles_ = all.size();
  const float heading = lastHeading_;
  chooseRunwayDirection(route_.empty() ? p : route_.back()->transform().position());
  const double budget = std::min(fuelLeft(world), timerLeft(world)) * 0.8 - 5;
  std::vector<GameObject*> best;
  double bestTime = landingTime(p, heading);
  const size_t n = std::min<size_t>(all.size(), 6);
  std::vector<size_t> idx(n);
  for (size_t mask = 1; mask < (size_t(1) << n); ++mask) {
    idx.clear();
    for (size_t i = 0; i < n; ++i)
      if (mask & (size_t(1) << i)) idx.push_back(i);
    if (idx.size() < best.size()) continue;
    std::sort(idx.begin(), idx.end());
    do {
      double t = 0;
      Vec3 at = p;
      float h = heading;
      for (size_t i : idx) {
        Vec3 next = all[i]->transform().position();
        t += legTime(at, next, h, &h);
        at = next;
      }
      t += landingTime(at, h);
      // Keeping on towards the target already chosen gets some slack: no dithering.
      const bool sameTarget = !route_.empty() && all[idx[0]] == route_.front();
      if (t > budget * (sameTarget ? 1.15 : 1.0)) continue;
      if (idx.size() > best.size() || t < bestTime) {
        best.clear();
        for (size_t i : idx) best.push_back(all[i]);
        bestTime = t;
      }
    } while (std::next_permutation(idx.begin(), idx.end()));
  }
  route_ = best;
  chooseRunwayDirection(route_.empty() ? p : route_.back()->transform().position());
}

// Turns towards a heading: a yaw rate that settles the error, as the stick that gives it.
float Autopilot::steer(float wantHeading, float heading) const {
  const float speed = std::max(0.05f, float(status_.speed) / kReadoutPerSpeed);
  const float full = 16 * speed / 1.9f;  // degrees a second at full stick
  float err = wrap180(wantHeading - heading);
  float rate = std::clamp(0.6f * err, -kFirmStick * full, kFirmStick * full);
  return (rate + 0.6f * (rate - yawRate_)) / full;
}

void Autopilot::fly(std::vector<ScriptAction>& out, HeliController& heli, float wantHeading, float gamma) {
  const float heading = lastHeading_;
  float x = HeliController::isTakeOff(heli.world()) ? steer(wantHeading, heading) : 0;
  // The controller pitches to rot.x = stick.y * bend, nose up for negative rot.x.
  const float speed = float(status_.speed) / kReadoutPerSpeed;
  const float bend = float(speed < 0.3f ? heli.bend_yAxis : heli.bend_yAxis + 5);
  const float want = -std::clamp(gamma, -kMaxClimb, kMaxClimb);
  const float pitch = wrap180(heli.transform().localEulerAngles().x);
  setStick(out, x, (want + 0.8f * (want - pitch)) / bend);
}

void Autopilot::plan(World& world, std::vector<ScriptAction>& out) {
  world_ = &world;
  now_ = world.time().time;
  Game_Manager* gm = Game_Manager::instance(world);
  if (!gm || !gm->player) return;
  if (gm->player != aircraft_) {  // a new mission
    *this = Autopilot();
    world_ = &world;
    now_ = world.time().time;
    aircraft_ = gm->player;
  }
  if (phase_ == Phase::Done) {
    // The result, once its panel is up.
    if (!status_.finished && (shown(gm->completeDialogue) || shown(gm->failedDialogue))) {
      status_.finished = true;
      status_.landed = shown(gm->completeDialogue);
      status_.finishedAt = world.runTime();
      status_.collected = Game_Manager::sprite_obj_count(world);
      status_.cashEarned = gm->current_score;
    }
    return;
  }
  if (Game_Manager::isComplete(world) || Game_Manager::isFailed(world)) {
    if (braking_ && shown(named(world, brake_, "BreakButton"))) emit(out, {"release", "BreakButton"});
    braking_ = false;
    if (stickX_ != 0 || stickY_ != 0) emit(out, {"stick", "0", "0"});
    stickX_ = stickY_ = 0;
    // Said on the console, not in the game's log: a replay without the autopilot traces the same.
    std::printf("Autopilot: %s\n", Game_Manager::isComplete(world) ? "landed" : "the mission failed");
    phase_ = Phase::Done;
    status_.phase = Game_Manager::isComplete(world) ? "landed" : "failed";
    return;
  }
  // Dialogs on the way.
  if (shown(gm->instructionBG)) return emit(out, {"click", "InstructionClose"});
  if (GameObject* panel = named(world, landingPanel_, "LandingPanel"); shown(panel))
    return emit(out, {"click", "LandingInstructionClose"});
  if (shown(gm->alert_fuel)) {
    fuelOfferDone_ = true;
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
  if (start_ < 0) start_ = now_;

  // What the pilot sees.
  const Transform& tr = heli->transform();
  const Vec3 p = tr.position();
  const float dt = world.time().deltaTime;
  const float heading = headingOf(tr.forward());
  if (haveLast_ && dt > 0) {
    groundSpeed_ = glm::mix(groundSpeed_, glm::length(p - last_) / dt, 0.2f);
    yawRate_ = glm::mix(yawRate_, wrap180(heading - lastHeading_) / dt, 0.3f);
  }
  last_ = p;
  haveLast_ = true;
  lastHeading_ = heading;
  if (Text* t = heli->spText) status_.speed = std::atoi(t->text().c_str());
  const float speed = float(status_.speed) / kReadoutPerSpeed;
  for (size_t i = 0; i < gm->fuel.size(); ++i)
    if (shown(gm->fuel[i]) && int(i) != fuelShown_) {
      if (fuelShown_ >= 0) fuelStepAt_ = now_;
      fuelShown_ = int(i);
    }
  if (fuelShown_ >= 0 && fuelStepAt_ == 0) fuelStepAt_ = now_;
  // Under the aircraft, from just below its hull: looked at ten times a second, and every frame
  // when close to the ground.
  if (now_ >= nextBelow_ || p.y - below_ < 15) {
    nextBelow_ = now_ + 0.1;
    below_ = p.y;
    RaycastHit hit;
    if (auto* physics = world.services().physics;
        physics && physics->raycast(p - Vec3(0, 1.2f, 0), Vec3(0, -1, 0), &hit, 4000, Physics::kAllLayers))
      below_ = hit.point.y;
  }
  const float agl = p.y - below_;
  // A firm turn's radius: the ground speed over the turn rate the stick gives.
  if (speed > 0.05f && groundSpeed_ > 1) radius_ = groundSpeed_ / (16 * speed / 1.9f * kFirmStick * kDeg);
  status_.flying = true;
  status_.time = now_ - start_;
  status_.height = agl;
  status_.fuel = fuelShown_ + 1;
  status_.collected = Game_Manager::sprite_obj_count(world);
  const std::vector<GameObject*> inSight = collectiblesInSight(world);
  status_.collectibles = std::max(status_.collectibles, status_.collected + int(inSight.size()));

  if (!haveZone_) {
    haveZone_ = findZone(world);
    if (!haveZone_) {
      std::printf("Autopilot: no collider tagged \"landstay\" in this scene; nothing to land on\n");
      phase_ = Phase::Done;
      return;
    }
  }
  // Boost for range: the fuel runs by time, not by distance.
  if (!boosted_ && heli->x1Btn && shown(heli->x1Btn)) {
    boosted_ = true;
    emit(out, {"click", "boostButton"});
  }
  const Vec3 side(axis_.z, 0, -axis_.x);  // right of the landing direction
  const float along = glm::dot(p - touchdown_, axis_);
  const float lateral = glm::dot(p - touchdown_, side);
  const bool inZone = std::fabs(glm::dot(p - zone_.center, side)) < zone_.width * 0.5f &&
                      std::fabs(glm::dot(p - zone_.center, axis_)) < zone_.length * 0.5f - 5;

  // On the ground in the zone: throttle closed, brake held until the mission completes.
  if (phase_ == Phase::Rollout) {
    setThrottle(out, inZone || along < 0 ? 0 : 0.3f);
    setStick(out, 0, 0);
    // The brake is offered on the ground only (the controller shows it within 0.1 s of landing).
    if (!braking_ && inZone && p.y <= 2.1f && shown(named(world, brake_, "BreakButton"))) {
      braking_ = true;
      emit(out, {"press", "BreakButton"});
    }
    status_.phase = "roll-out";
    return;
  }
  // Full throttle (the top of this aircraft's slider); on the final no more than 1, the speed
  // the short strips are sized for.
  const float full = heli->Throttle ? heli->Throttle->maxValue : 1;
  setThrottle(out, phase_ == Phase::Final ? std::min(full, 1.0f) : full);

  if (phase_ == Phase::Roll) {
    status_.phase = "take-off";
    if (speed < 0.41f && !HeliController::isTakeOff(world)) return setStick(out, 0, 0);
    if (agl < 12 && !heli->isFly && p.y < 20) return fly(out, *heli, heading, 8);
    phase_ = Phase::Route;
    finalLen_ = 0;
  }
  // The final's length: the glide from cruise height, and room to line up.
  if (finalLen_ == 0 || now_ >= nextPlan_ || inSight.size() != collectibles_) {
    finalLen_ = std::max({40 / std::tan(kGlide * kDeg), 2.5f * radius_, 300.0f});
    if (phase_ == Phase::Route || phase_ == Phase::Approach) {
      replan(world, p);
      phase_ = route_.empty() ? Phase::Approach : Phase::Route;
    }
    nextPlan_ = now_ + 2;
  }
  if (phase_ == Phase::Route && route_.empty()) phase_ = Phase::Approach;

  float wantHeading = heading, gamma = 0, clearance = kClearance;
  if (phase_ == Phase::Route) {
    status_.phase = "route";
    const Vec3 target = route_.front()->transform().position();
    const float d = flat(p, target);
    wantHeading = headingOf(target - p);
    // A target inside the turn circle: straight on until it can be turned onto.
    const Vec3 right(std::cos(heading * kDeg), 0, -std::sin(heading * kDeg));
    const float err = wrap180(wantHeading - heading);
    const Vec3 centre = p + right * (err > 0 ? radius_ : -radius_);
    if (std::fabs(err) > 30 && flat(centre, target) < radius_ * 1.1f) wantHeading = heading;
    gamma = std::atan2(target.y - p.y, std::max(d, groundSpeed_ * 1.5f)) / kDeg;
    clearance = std::min(kClearance, std::max(6.0f, target.y - ground(target.x, target.z) - 4));
  } else if (phase_ == Phase::Approach) {
    // A circuit: a downwind leg beside the centre line, against the landing direction, until
    // the final has room; then the turn onto the centre line.
    status_.phase = "approach";
    const float back = finalLen_ + 0.7f * radius_;
    // Straight in when lined up with room to come down.
    const bool linedUp = std::fabs(wrap180(heading - headingOf(axis_))) < 25 && std::fabs(lateral) < zone_.width &&
                         along < -(p.y - 1.2f) / std::tan(1.3f * kGlide * kDeg) - groundSpeed_ * 4;
    if (along < -back || linedUp) {
      phase_ = Phase::Final;
    } else {
      if (downwindSide_ == 0) downwindSide_ = lateral < 0 ? -1 : 1;
      const float offset = 2.2f * radius_ * float(downwindSide_);
      const float xt = -(lateral - offset);  // right of the downwind line, looking along it
      const float l1 = std::max(1.5f * radius_, 80.0f);
      wantHeading = headingOf(-axis_) - std::clamp(std::atan2(xt, l1) / kDeg, -70.0f, 70.0f);
      const float h = 2 + back * std::tan(kGlide * kDeg);
      gamma = std::atan2(h - p.y, std::max(groundSpeed_ * 6, 60.0f)) / kDeg;
    }
  }
  if (phase_ == Phase::Final) {
    status_.phase = "final";
    // Along the centre line, down the glide path to the touchdown point.
    const float l1 = std::max(1.5f * radius_, 80.0f);
    wantHeading = headingOf(axis_) - std::clamp(std::atan2(lateral, l1) / kDeg, -70.0f, 70.0f);
    const float lead = std::max(groundSpeed_ * 2.5f, 20.0f);
    // Aimed a little under the wheels' height, so the aircraft settles onto them.
    const float glide = 1.2f + std::max(0.0f, -(along + lead)) * std::tan(kGlide * kDeg);
    gamma = std::atan2(glide - p.y, lead) / kDeg;
    // High on the path: straight at the touchdown point, as steep as it takes.
    if (along < 0) gamma = std::min(gamma, std::max(std::atan2(1.2f - p.y, -along) / kDeg, -2 * kGlide));
    gamma = std::clamp(gamma, -kGlide * 2, 6.0f);
    // Went long or wide of the zone, in the air or already rolling: round again.
    if (along > zone_.length * (1 - kTouchdown) - 60 || (p.y <= 2.05f && std::fabs(lateral) > zone_.width * 0.5f))
      phase_ = Phase::Approach;
    // Gear down when the button is offered.
    if (!heli->isLandingGear && heli->gear_anim && shown(heli->landingGear) && now_ - lastGearClick_ > 1) {
      lastGearClick_ = now_;
      emit(out, {"click", "landing_DownGear"});
    }
    if (phase_ == Phase::Final && p.y <= 2.05f && heli->isLandingGear) {
      phase_ = Phase::Rollout;
      setThrottle(out, 0);
      setStick(out, 0, 0);
      return;
    }
    // Off the centre line the ground still counts; on it, the runway is what it comes down to.
    clearance = std::clamp(std::fabs(lateral) / 5, 0.0f, kClearance);
  }
  if (phase_ != Phase::Approach) downwindSide_ = 0;
  // What lies ahead, looked at a few times a second, and again when the clearance wanted moves
  // by a quarter metre (on the final it follows the distance from the centre line every frame).
  if (clearance > 0) {
    if (now_ >= nextLook_ || std::fabs(clearance - lookClearance_) > 0.25f) {
      nextLook_ = now_ + 0.25;
      lookClearance_ = clearance;
      floor_ = climbFloor(p, heading, clearance);
    }
    gamma = std::max(gamma, floor_);
  }
  if (clearance > 4 && agl < clearance * 0.5f) gamma = std::max(gamma, 8.0f);
  if (p.y > float(heli->transform_y_val) - 8) gamma = std::min(gamma, 0.0f);
  fly(out, *heli, wantHeading, gamma);
}

}  // namespace gp
