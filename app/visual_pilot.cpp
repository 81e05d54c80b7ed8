#include "app/visual_pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "app/pilot_common.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_math.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui.h"
#include "game/mission/game_manager.h"
#include "game/mission/objectives.h"

namespace gp {
namespace {
using namespace pilot;
constexpr double kReaction = 0.25;   // seconds from a frame to the hand that answers it
constexpr double kLookEvery = 0.05;  // the pilot takes in a frame twenty times a second

Vec3 dirOf(float heading) { return {std::sin(heading * kDeg), 0, std::cos(heading * kDeg)}; }
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
float field(const std::string& name, int i, float fallback) {
  size_t at = 0;
  for (int k = 0; k < i; ++k) {
    at = name.find(':', at);
    if (at == std::string::npos) return fallback;
    ++at;
  }
  return float(std::atof(name.c_str() + at));
}

// What a drawn object is to the pilot, from its mesh.
enum class Kind { None, Self, Zone, Runway, ApproachLight, Papi, Gate, Collectible, Indicator };
Kind kindOf(const std::string& mesh, const GameObject& g) {
  if (startsWith(mesh, "zone_paint")) return Kind::Zone;
  if (startsWith(mesh, "runway:")) return Kind::Runway;
  // The approach lights' bars and the PAPI's units are plain boxes: known by where they stand.
  if (startsWith(g.name(), "papi_")) return Kind::Papi;
  if (g.name() == "bar" && g.parent() && startsWith(g.parent()->name(), "approach_")) return Kind::ApproachLight;
  if (startsWith(mesh, "gate:")) return Kind::Gate;
  if (startsWith(mesh, "star:")) return Kind::Collectible;
  if (mesh == "arrow" && g.name() == "direction_arrow") return Kind::Indicator;
  if (startsWith(mesh, "aircraft_") && mesh.find('_', 9) == std::string::npos) {
    const GameObject* root = &g;
    while (root->parent()) root = root->parent();
    if (root->compareTag("Player")) return Kind::Self;
  }
  return Kind::None;
}

const render::MeshBounds& boundsOf(const std::string& mesh, GameObject* owner) {
  static std::unordered_map<std::string, render::MeshBounds> cache;
  auto it = cache.find(mesh);
  if (it != cache.end()) return it->second;
  render::MeshData data;
  render::MeshBounds b;
  if (SceneRenderer::meshData(mesh, owner, data)) b = render::meshBounds(data);
  return cache[mesh] = b;
}

// The player's aircraft a point belongs to, so the lines of sight pass through it.
bool isSelf(const GameObject* g) {
  while (g && g->parent()) g = g->parent();
  return g && g->compareTag("Player");
}

// The camera whose picture fills the screen: in the renderer's order (by depth, then as found),
// the last one that clears the sky over the whole frame.
Camera* drawnCamera(World& world) {
  std::vector<Camera*> cams;
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (Camera* c : root->getAllInChildren<Camera>())
      if (c->enabled()) cams.push_back(c);
  }
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  Camera* base = nullptr;
  for (Camera* c : cams) {
    const Vec4& v = c->viewport;
    if (c->clearSky && v.x <= 0 && v.y <= 0 && v.x + v.z >= 1 && v.y + v.w >= 1) base = c;
  }
  return base;
}

// The frame as the camera draws it: which points are on the screen and in sight.
struct Eye {
  Camera* cam = nullptr;
  Vec3 pos{0}, fwd{0, 0, 1}, right{1, 0, 0};
  Vec2 screen{1280, 720};
  float reach = 0;  // the fog's end, the draw distance and the far plane, whichever is nearest
  float focal = 1;  // pixels per unit of tangent
  const Physics* physics = nullptr;

  bool onScreen(const Vec3& p, Vec2* at = nullptr) const {
    const Vec3 d = p - pos;
    if (glm::dot(d, fwd) <= cam->nearClip || glm::length(d) > reach) return false;
    const Vec2 s = cam->worldToScreen(p);
    if (at) *at = s;
    return s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y;
  }
  // Nothing solid stands between the eye and the point (the aircraft itself aside).
  bool inSight(const Vec3& p, const GameObject* owner) const {
    const Vec3 d = p - pos;
    const float len = glm::length(d);
    if (len < 1e-3f || !physics) return true;
    for (const RaycastHit& h : physics->raycastAll(pos, d / len, len)) {
      if (isSelf(h.gameObject) || h.gameObject == owner) continue;
      return h.distance >= len - std::max(2.0f, 0.02f * len);
    }
    return true;
  }
  bool sees(const Vec3& p, const GameObject* owner) const { return onScreen(p) && inSight(p, owner); }
  // Where a thing of this radius is, judged from its place on the screen and its size there
  // (false when its middle is not in front of the eye: then there is nothing to judge by).
  bool judge(const Vec3& centre, float radius, float posNoise, float sizeNoise, Vec3& out) const {
    if (glm::dot(centre - pos, fwd) <= cam->nearClip) return false;
    out = judged(centre, radius, posNoise, sizeNoise);
    return true;
  }
  Vec3 judged(const Vec3& centre, float radius, float posNoise, float sizeNoise) const {
    const Vec2 s = cam->worldToScreen(centre) + Vec2(posNoise, -posNoise * 0.5f);
    const float px = glm::length(cam->worldToScreen(centre + right * radius) - cam->worldToScreen(centre));
    const Vec3 dir = cam->screenToWorldDirection(s);
    if (px < 1e-3f) return centre;
    const float z = focal * radius / (px * (1 + sizeNoise));
    return pos + dir * (z / std::max(0.05f, glm::dot(dir, fwd)));
  }
};
}  // namespace

VisualPilot::VisualPilot(uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 21) {}

float VisualPilot::noise(float sigma) {
  if (sigma <= 0) return 0;
  std::normal_distribution<float> n(0, sigma);
  return n(rng_);
}

Sight VisualPilot::see(World& world, float noiseScale) {
  Sight s;
  s.time = world.time().time;
  const float k = noiseScale;
  // The HUD: what the UI tree draws this frame.
  for (Component* c : UiSystem::drawList(world)) {
    const GameObject& g = c->gameObject();
    const std::string& n = g.name();
    if (c->get<Selectable>()) s.controls.push_back(n);
    if (n == "onPauseClick") s.gamePlay = true;
    else if (n == "InstructionClose") s.instructions = true;
    else if (n == "LandingInstructionClose") s.landingPanel = true;
    else if (n == "Bonus_fuel") s.fuelOffer = true;
    else if (n == "x1Btn") s.boostOffered = true;
    else if (n == "landingGearUnpressed" || n == "landingGearUnpressed_txt") s.gearUp = true;
    auto* t = dynamic_cast<Text*>(c);
    if (!t) continue;
    const std::string& v = t->text();
    if (v == "MISSION COMPLETE") s.complete = true;
    else if (v == "MISSION FAILED") s.failed = true;
    else if (n == "speedText") s.speed = int(std::lround(std::atoi(v.c_str()) * (1 + noise(0.015f * k))));
    else if (n == "heightText") s.height = float(std::atof(v.c_str()));  // a number, read as shown
    else if (n == "warning_text") s.warning = v;
    else if (n == "landing_grade") s.grade = v;
    else if (n == "fuel_end_text" || n == "Wrong_Landing" || n == "time_end_text") s.failure = v;
    else if (n == "route_caption" || n == "alert_for_Altitude") s.alert = v;
    else if (n == "Score" && v.find(':') != std::string::npos) s.timer = std::atof(v.c_str() + v.find(':') + 1);
  }
  // The 3D view through the camera that draws over the others.
  Eye eye;
  eye.cam = drawnCamera(world);
  if (!eye.cam) return s;
  const Physics physics(world);
  eye.physics = &physics;
  eye.pos = eye.cam->transform().position();
  eye.fwd = eye.cam->transform().forward();
  eye.right = eye.cam->transform().right();
  if (auto* in = world.services().input) eye.screen = Vec2(float(in->screenWidth()), float(in->screenHeight()));
  float fogEnd = 1e9f;
  if (auto* env = world.findComponent<Environment>()) fogEnd = env->settings.fogEnd;
  eye.reach = std::min({fogEnd, eye.cam->farClip, render::quality(QualitySettings::level(world)).drawDistance});
  eye.focal = eye.screen.y * eye.cam->viewport.w * 0.5f /
              std::tan(std::clamp(eye.cam->fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg);

  const float posNoise = 1.5f * k, sizeNoise = 0.03f * k;
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    root->walk([&](GameObject& g) {
      if (!g.activeInHierarchy()) return;
      auto* mr = g.get<MeshRenderer>();
      if (!mr || !mr->enabled()) return;
      const Kind kind = kindOf(mr->mesh, g);
      if (kind == Kind::None) return;
      const render::MeshBounds& b = boundsOf(mr->mesh, &g);
      const Mat4 m = g.transform().localToWorld();
      const float scale = glm::length(Vec3(m[0]));
      const Vec3 centre = Vec3(m * Vec4(b.center, 1));
      const float radius = std::max(0.5f, b.radius * scale);
      Vec3 axis = Vec3(m[2]);
      axis.y = 0;
      axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 0, 1);
      Sight::Thing thing;
      thing.id = g.id();
      thing.axis = axis;
      if (kind == Kind::Zone || kind == Kind::Runway) {
        // Flat on the ground: seen when a corner or its middle is.
        const float w = field(mr->mesh, kind == Kind::Zone ? 1 : 2, 30) * scale;
        const float l = field(mr->mesh, kind == Kind::Zone ? 2 : 1, 200) * scale;
        const Vec3 side(axis.z, 0, -axis.x);
        const Vec3 base = Vec3(m[3]);
        bool seen = false;
        for (Vec2 f : {Vec2(0, 0), Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f)})
          if (!seen) seen = eye.sees(base + side * (f.x * w) + axis * (f.y * l), &g);
        if (!seen) return;
        // Its middle judged from the paint's length on the screen; flown over, the paint's middle
        // is under the eye and the place judged before stands.
        if (!eye.judge(base, l * 0.5f, noise(posNoise), noise(sizeNoise), thing.position)) return;
        thing.position.y = base.y + noise(0.1f * k);
        thing.length = l;
        thing.width = w;
        (kind == Kind::Zone ? s.zones : s.runways).push_back(thing);
        return;
      }
      if (!eye.sees(centre, &g)) return;
      thing.position = eye.judged(centre, radius, noise(posNoise), noise(sizeNoise));
      switch (kind) {
        case Kind::Self: {
          s.self = true;
          s.position = eye.judged(centre, radius, noise(posNoise * 0.3f), noise(sizeNoise * 0.3f));
          s.forward = glm::normalize(Vec3(m[2]));
          const float yaw = noise(0.4f * k) * kDeg, pitch = noise(0.25f * k) * kDeg;
          s.forward = glm::normalize(s.forward + eye.right * yaw + Vec3(0, pitch, 0));
          break;
        }
        case Kind::Gate: s.gates.push_back(thing); break;
        case Kind::Collectible: s.collectibles.push_back(thing); break;
        case Kind::ApproachLight: s.approachLights.push_back(thing); break;
        case Kind::Papi: {
          // White over red on the right path; dark from behind.
          const Color& c = mr->color;
          if (c.r > 0.7f && c.g > 0.7f) ++s.papiWhite, ++s.papiLit;
          else if (c.r > 0.7f && c.g < 0.4f) ++s.papiLit;
          break;
        }
        case Kind::Indicator: {
          const Vec2 a = eye.cam->worldToScreen(centre), b2 = eye.cam->worldToScreen(centre + Vec3(m[2]) * 3.0f);
          s.indicator = true;
          s.indicatorAngle = std::atan2(-(b2.x - a.x), b2.y - a.y) / kDeg;
          break;
        }
        default: break;
      }
    });
  }
  // The ground: where lines of sight through a grid over the screen meet it (what the pixels
  // there show), as far as the view reaches.
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 9; ++col) {
      const Vec2 at(eye.screen.x * (col + 0.5f) / 9, eye.screen.y * (0.04f + 0.1f * row));
      const Vec3 dir = eye.cam->screenToWorldDirection(at);
      for (const RaycastHit& h : physics.raycastAll(eye.pos, dir, eye.reach)) {
        if (isSelf(h.gameObject)) continue;
        s.ground.push_back(h.point + Vec3(0, noise(1.0f * k), 0));
        break;
      }
    }
  return s;
}

void VisualPilot::emit(std::vector<ScriptAction>& out, std::vector<std::string> words) {
  ScriptAction a;
  a.verb = words[0];
  a.args.assign(words.begin() + 1, words.end());
  out.push_back(std::move(a));
}

void VisualPilot::setStick(std::vector<ScriptAction>& out, float x, float y) {
  // A hand's tremor on top of what it means to hold.
  if (x != 0 || y != 0) {
    x += noise(0.015f);
    y += noise(0.015f);
  }
  x = std::clamp(x, -1.0f, 1.0f);
  y = std::clamp(y, -1.0f, 1.0f);
  if (std::fabs(x - stickX_) < 0.01f && std::fabs(y - stickY_) < 0.01f && (x != 0 || y != 0 || stickX_ == 0)) return;
  stickX_ = x;
  stickY_ = y;
  emit(out, {"stick", num(x), num(y)});
}

void VisualPilot::setThrottle(std::vector<ScriptAction>& out, float v) {
  if (v == throttle_) return;
  throttle_ = v;
  emit(out, {"slider", "throtle_Slider", num(v)});
}

// A button seen on the screen, the first of these names; one press a second.
void VisualPilot::click(std::vector<ScriptAction>& out, const Sight& s, std::initializer_list<const char*> names) {
  if (t_ - lastClick_ < 1) return;
  for (const char* n : names)
    if (std::find(s.controls.begin(), s.controls.end(), n) != s.controls.end()) {
      lastClick_ = t_;
      emit(out, {"click", n});
      return;
    }
}

// The map in the pilot's mind: where it saw each gate, collectible and the zone.
void VisualPilot::remember(const Sight& s) {
  auto keep = [&](std::map<uint64_t, Remembered>& into, const Sight::Thing& t) {
    Remembered& r = into[t.id];
    r.position = r.seen < 0 ? t.position : glm::mix(r.position, t.position, 0.2f);
    r.axis = t.axis;
    r.seen = s.time;
  };
  for (const Sight::Thing& t : s.gates) keep(gates_, t);
  for (const Sight::Thing& t : s.collectibles) keep(coins_, t);
  // A star bobs far above and below the ring it hangs in, and is taken in the ring: the ring's
  // middle is where to fly.
  for (auto& [id, c] : coins_) {
    c.aim = c.position;
    float best = 60;
    for (const auto& [gid, g] : gates_)
      if (float d = flat(c.position, g.position); d < best) {
        best = d;
        c.aim = g.position;
      }
  }
  if (!s.zones.empty()) {
    const Sight::Thing& z = s.zones.front();
    zone_.position = haveZone_ ? glm::mix(zone_.position, z.position, 0.2f) : z.position;
    zone_.axis = z.axis;
    zone_.length = z.length;
    zone_.width = z.width;
    zone_.seen = s.time;
    haveZone_ = true;
  }
  for (const Vec3& q : s.ground) {
    const auto cell = std::make_pair(int(std::floor(q.x / kCell)), int(std::floor(q.z / kCell)));
    auto [it, fresh] = ground_.emplace(cell, q.y);
    if (!fresh) it->second = std::max(it->second, q.y);
  }
  if (!s.self) return;
  const Vec3 p = s.position;
  for (auto& [id, g] : gates_) {
    g.aim = g.position;
    // Passed: flown through, or left behind close by.
    if (flat(p, g.position) < 35 || (flat(p, g.position) < 150 && glm::dot(p - g.position, g.axis) > 10)) g.done = true;
  }
  for (auto& [id, c] : coins_) {
    if (c.done) continue;
    const float d = flat(p, c.position);
    const float bearing = std::fabs(wrap180(headingOf(c.position - p) - heading_));
    // Taken, or gone: where it was is in plain view and nothing is drawn there.
    if (d < 18 || (d < 220 && bearing < 20 && s.time - c.seen > 1.5)) c.done = true;
  }
}

// The next thing to fly to: the collectible or gate that costs least to reach, counting the turn
// onto it and, for a gate, flying through it the way it faces.
const VisualPilot::Remembered* VisualPilot::nextTarget() {
  const Vec3 p = now_.position;
  const Remembered* best = nullptr;
  float bestCost = 1e30f;
  auto consider = [&](const Remembered& r, float factor, bool gate) {
    if (r.done) return;
    const float d = flat(p, r.aim);
    const float turn = std::fabs(wrap180(headingOf(r.aim - p) - heading_)) * kDeg;
    float cost = d + radius_ * turn * 1.5f;
    if (gate && glm::dot(dirOf(headingOf(r.aim - p)), r.axis) < 0.3f) cost += 4 * radius_;
    cost *= factor;
    if (cost < bestCost) {
      bestCost = cost;
      best = &r;
    }
  };
  for (auto& [id, c] : coins_) consider(c, 0.8f, false);
  for (auto& [id, g] : gates_) consider(g, 1.0f, true);
  return best;
}

// The climb that keeps `clearance` over the highest ground remembered near the path ahead: the
// heading swung on at the present turn rate, one to twelve seconds on.
float VisualPilot::climbFloor(const Vec3& p, float clearance) const {
  float floor = -90;
  Vec3 q = p;
  float h = heading_;
  const float v = std::max(groundSpeed_, 10.0f);
  const float turn = std::clamp(yawRate_, -20.0f, 20.0f);
  double t = 0;
  for (double until : {1.0, 2.0, 3.0, 5.0, 8.0, 12.0}) {
    for (; t < until; t += 0.5) {
      if (std::fabs(wrap180(h - heading_)) < 150) h += turn * 0.5f;
      q += dirOf(h) * (v * 0.5f);
    }
    const int cx = int(std::floor(q.x / kCell)), cz = int(std::floor(q.z / kCell));
    // Cells beside the path count when there is clearance to keep; low on the final, the
    // hangars beside the runway do not.
    const int n = clearance > 8 ? 1 : 0;
    float high = -1e9f;
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j)
        if (auto it = ground_.find({cx + i, cz + j}); it != ground_.end()) high = std::max(high, it->second);
    const float need = high + clearance - p.y;
    if (need > 0) floor = std::max(floor, std::atan2(need, flat(p, q)) / kDeg);
  }
  return floor;
}

float VisualPilot::steer(float wantHeading) const {
  const float speed = std::max(0.05f, float(now_.speed) / kReadoutPerSpeed);
  const float full = 16 * speed / 1.9f;
  const float err = wrap180(wantHeading - heading_);
  const float rate = std::clamp(0.6f * err, -kFirmStick * full, kFirmStick * full);
  return (rate + 0.6f * (rate - yawRate_)) / full;
}

void VisualPilot::fly(std::vector<ScriptAction>& out, float wantHeading, float gamma) {
  const bool airborne = phase_ != Phase::Roll || now_.height > 2;
  const float x = airborne ? steer(wantHeading) : 0;
  // Pitch: the nose where the climb wants it, as seen on its own aircraft, with a trim the hand
  // learns (the stick's reach in pitch differs from one aircraft to the next).
  const float speed = float(now_.speed) / kReadoutPerSpeed;
  const float bend = speed < 0.3f ? 10.0f : 15.0f;
  const float noseUp = std::asin(std::clamp(now_.forward.y, -1.0f, 1.0f)) / kDeg;
  const float want = std::clamp(gamma, -kMaxClimb, kMaxClimb);
  const float err = want - noseUp;
  pitchTrim_ = std::clamp(pitchTrim_ - err / bend * 0.25f * float(kLookEvery), -0.5f, 0.5f);
  setStick(out, x, -(want + 0.8f * err) / bend + pitchTrim_);
}

void VisualPilot::plan(World& world, std::vector<ScriptAction>& out) {
  t_ = world.time().time;
  if (phase_ == Phase::Done) {
    // The landing report may fill in a moment after the panel shows.
    if (status_.landed && status_.grade.empty())
      for (Component* c : UiSystem::drawList(world))
        if (auto* t = dynamic_cast<Text*>(c); t && c->gameObject().name() == "landing_grade") status_.grade = t->text();
    return;
  }
  // Take in the frame every twentieth of a second; act on what was seen a reaction time ago.
  if (t_ + 1e-9 >= nextLook_) {
    nextLook_ = t_ + kLookEvery;
    seen_.push_back(see(world, 1.0f));
  }
  bool fresh = false;
  while (!seen_.empty() && seen_.front().time <= t_ - kReaction + 1e-9) {
    now_ = std::move(seen_.front());
    seen_.pop_front();
    fresh = true;
  }
  if (!fresh) return;
  const Sight& s = now_;
  if (s.complete || s.failed) {
    if (braking_) emit(out, {"release", brake_});
    braking_ = false;
    if (stickX_ != 0 || stickY_ != 0) emit(out, {"stick", "0", "0"});
    stickX_ = stickY_ = 0;
    status_.finished = true;
    status_.landed = s.complete;
    status_.finishedAt = world.runTime();
    status_.why = s.complete ? "landed" : s.failure.empty() ? "failed" : s.failure;
    status_.grade = s.grade;
    status_.phase = s.complete ? "landed" : "failed";
    phase_ = Phase::Done;
    return;
  }
  // Dialogs on the way, answered as their buttons come into view.
  if (s.instructions) return click(out, s, {"InstructionClose"});
  if (s.landingPanel) return click(out, s, {"LandingInstructionClose"});
  if (s.fuelOffer) {
    if (fuelOfferAt_ < 0) fuelOfferAt_ = t_;
    return click(out, s, {t_ - fuelOfferAt_ < 8 ? "Bonus_fuel" : "close_fuel_bonus"});
  }
  if (!s.gamePlay || !s.self) return;
  if (start_ < 0) start_ = t_;
  status_.flying = true;
  status_.time = t_ - start_;

  // Its own motion, from where it saw itself a moment before.
  const Vec3 p = s.position;
  heading_ = headingOf(s.forward);
  if (lastAt_ >= 0 && s.time > lastAt_) {
    const float dt = float(s.time - lastAt_);
    groundSpeed_ = glm::mix(groundSpeed_, flat(p, last_) / dt, 0.3f);
    yawRate_ = glm::mix(yawRate_, wrap180(heading_ - lastHeading_) / dt, 0.4f);
  }
  last_ = p;
  lastAt_ = s.time;
  lastHeading_ = heading_;
  const float speed = float(std::max(0, s.speed)) / kReadoutPerSpeed;
  if (speed > 0.05f && groundSpeed_ > 1) radius_ = groundSpeed_ / (16 * speed / 1.9f * kFirmStick * kDeg);
  remember(s);

  if (!boosted_ && s.boostOffered) {
    boosted_ = true;
    emit(out, {"click", "boostButton"});
  }
  // Heights are read against the zone's paint once it has been seen (its ground is the runway).
  const float lift = haveZone_ ? zone_.position.y - 0.14f : 0.0f;
  const float py = p.y - lift;
  if (haveZone_) {
    axis_ = zone_.axis;
    touchdown_ = zone_.position - axis_ * (zone_.length * (0.5f - kTouchdown));
    touchdown_.y = lift + 2;
  }
  const Vec3 side(axis_.z, 0, -axis_.x);
  const float along = glm::dot(p - touchdown_, axis_);
  const float lateral = glm::dot(p - touchdown_, side);
  const bool inZone = haveZone_ && std::fabs(glm::dot(p - zone_.position, side)) < zone_.width * 0.5f &&
                      std::fabs(glm::dot(p - zone_.position, axis_)) < zone_.length * 0.5f - 5;
  const float height = s.height >= 0 ? s.height : py;

  if (phase_ == Phase::Rollout) {
    setThrottle(out, inZone || along < 0 ? 0 : 0.3f);
    setStick(out, 0, 0);
    // The brake waits for the wheels on the runway (HEIGHT reads nothing): braked to a stop while
    // still a little in the air, the aircraft would hang there.
    const bool onWheels = s.height >= 0 ? s.height < 0.05f : py <= 2.05f;
    // Rolled out of the zone's far end: up and round again.
    if (!braking_ && haveZone_ && glm::dot(p - zone_.position, axis_) > zone_.length * 0.5f) {
      phase_ = Phase::Approach;
      setThrottle(out, 1);
      return;
    }
    if (!braking_ && inZone && onWheels) {
      const bool main = std::find(s.controls.begin(), s.controls.end(), "BreakButton") != s.controls.end();
      const bool near = std::find(s.controls.begin(), s.controls.end(), "brakeObj") != s.controls.end();
      if (main || near) {
        braking_ = true;
        brake_ = main ? "BreakButton" : "brakeObj";
        emit(out, {"press", brake_});
      }
    }
    status_.phase = "roll-out";
    return;
  }
  setThrottle(out, 1);
  if (phase_ == Phase::Roll) {
    status_.phase = "take-off";
    const bool airStart = s.speed > 150 && height > 10;
    if (!airStart) {
      if (s.speed < 185 && height < 3) return setStick(out, 0, 0);
      if (height < 12) return fly(out, heading_, 8);
    }
    phase_ = Phase::Route;
  }
  finalLen_ = std::max({40 / std::tan(kGlide * kDeg), 2.5f * radius_, 300.0f});

  float wantHeading = heading_, gamma = 0, clearance = kClearance;
  if (phase_ == Phase::Route) {
    status_.phase = "route";
    const Remembered* target = nextTarget();
    if (!target && haveZone_) {
      phase_ = Phase::Approach;
    } else if (target) {
      searchSince_ = -1;
      const Vec3 aim = target->aim;
      const float d = flat(p, aim);
      wantHeading = headingOf(aim - p);
      const Vec3 right(std::cos(heading_ * kDeg), 0, -std::sin(heading_ * kDeg));
      const float err = wrap180(wantHeading - heading_);
      const Vec3 centre = p + right * (err > 0 ? radius_ : -radius_);
      if (std::fabs(err) > 30 && flat(centre, aim) < radius_ * 1.1f) wantHeading = heading_;
      gamma = std::atan2(aim.y - p.y, std::max(d, groundSpeed_ * 1.5f)) / kDeg;
      // A fast aircraft keeps more air under it: it has less time to see the ground rise.
      clearance = std::clamp(groundSpeed_ * 0.4f, 12.0f, 30.0f);
    } else {
      // Nothing in mind: a wide, level turn at a height that shows much of the ground, looking
      // for the route or the runway.
      status_.phase = "search";
      if (searchSince_ < 0) searchSince_ = t_;
      wantHeading = t_ - searchSince_ < 6 ? heading_ : heading_ + 25;
      // The direction indicator's tip, where it shows one, then a runway in view.
      if (s.indicator) wantHeading = heading_ - std::clamp(s.indicatorAngle, -60.0f, 60.0f);
      if (!s.runways.empty()) wantHeading = headingOf(s.runways.front().position - p);
      gamma = std::atan2(45 - height, std::max(groundSpeed_ * 6, 60.0f)) / kDeg;
    }
  }
  if (phase_ == Phase::Approach) {
    status_.phase = "approach";
    const float back = finalLen_ + 0.7f * radius_;
    const bool linedUp = std::fabs(wrap180(heading_ - headingOf(axis_))) < 25 && std::fabs(lateral) < zone_.width &&
                         along < -(py - 1.2f) / std::tan(1.3f * kGlide * kDeg) - groundSpeed_ * 4;
    if (along < -back || linedUp) {
      phase_ = Phase::Final;
    } else {
      if (downwindSide_ == 0) downwindSide_ = lateral < 0 ? -1 : 1;
      const float offset = 2.2f * radius_ * float(downwindSide_);
      const float xt = -(lateral - offset);
      const float l1 = std::max(1.5f * radius_, 80.0f);
      wantHeading = headingOf(-axis_) - std::clamp(std::atan2(xt, l1) / kDeg, -70.0f, 70.0f);
      const float h = 2 + back * std::tan(kGlide * kDeg);
      gamma = std::atan2(h - py, std::max(groundSpeed_ * 6, 60.0f)) / kDeg;
    }
  }
  if (phase_ == Phase::Final) {
    status_.phase = "final";
    const float l1 = std::max(1.5f * radius_, 80.0f);
    wantHeading = headingOf(axis_) - std::clamp(std::atan2(lateral, l1) / kDeg, -70.0f, 70.0f);
    const float lead = std::max(groundSpeed_ * 2.5f, 20.0f);
    const float glide = 1.2f + std::max(0.0f, -(along + lead)) * std::tan(kGlide * kDeg);
    gamma = std::atan2(glide - py, lead) / kDeg;
    if (along < 0) gamma = std::min(gamma, std::max(std::atan2(1.2f - py, -along) / kDeg, -2 * kGlide));
    gamma = std::clamp(gamma, -kGlide * 2, 6.0f);
    if (along > zone_.length * (1 - kTouchdown) - 60 && py > 2.3f) phase_ = Phase::Approach;  // went long
    // The gear, when the HUD says it is up near the ground.
    if ((s.gearUp || s.warning.find("GEAR") != std::string::npos || s.warning.find("gear") != std::string::npos) &&
        t_ - lastGear_ > 2) {
      lastGear_ = t_;
      click(out, s, {"landing_DownGear", "landingGear"});
    }
    // Down: the HEIGHT readout (the wheels above what is under them) at nothing, or the aircraft
    // seen sitting on the paint.
    if ((py <= 2.1f || (s.height >= 0 && s.height < 0.25f)) && !s.gearUp) {
      phase_ = Phase::Rollout;
      setThrottle(out, 0);
      setStick(out, 0, 0);
      return;
    }
    clearance = std::clamp(std::fabs(lateral) / 5, 0.0f, kClearance);
  }
  if (phase_ != Phase::Approach) downwindSide_ = 0;
  // The ground remembered along the path it is turning onto keeps its clearance.
  if (clearance > 1) gamma = std::max(gamma, climbFloor(p, clearance));
  if (clearance > 4 && height < clearance * 0.6f) gamma = std::max(gamma, 10.0f);
  if (!s.alert.empty() && s.alert.find("ltitude") != std::string::npos) gamma = std::min(gamma, -3.0f);
  if (height > 120) gamma = std::min(gamma, 0.0f);
  fly(out, wantHeading, gamma);
}

void PilotTally::frame(World& world) {
  if (!Game_Manager::instance(world)) return;
  if (total_ < 0) {
    total_ = 0;
    for (GameObject* root : world.roots()) total_ += int(root->getAllInChildren<destroy_this>(true).size());
  }
  taken_ = std::max(taken_, int(Game_Manager::sprite_obj_count(world)));
}

std::string PilotTally::line(const VisualPilot::Status& s, int mission, int aircraft, uint64_t seed) const {
  std::string outcome = !s.finished ? "not finished (the run's time ran out)"
                        : s.landed  ? "landed"
                                    : (s.why == "Crashed" || s.why.find("water") != std::string::npos ? "crashed (" : "failed (") +
                                         s.why + ")";
  char buf[256];
  std::snprintf(buf, sizeof buf, "Visual pilot: mission %d aircraft %d seed %llu: %s, grade %s, collectibles %d/%d, %.0f s",
                mission, aircraft, static_cast<unsigned long long>(seed), outcome.c_str(),
                s.grade.empty() ? "-" : s.grade.c_str(), taken_, std::max(0, total_), s.time);
  return buf;
}

}  // namespace gp
