// The data side of the render components: scene fields, the main camera and its screen maths,
// particle simulation (deterministic) and the world's quality level. No GL here.
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/scene_renderer.h"

namespace gp {
namespace {

// Without an input service the size falls back to 1280 by 720, so the camera maths still has a
// screen to work with.
Vec2 screenSize(const World& w) {
  if (const InputSystem* in = w.services().input) return {float(in->screenWidth()), float(in->screenHeight())};
  return {1280, 720};
}

// The camera's pixel rectangle and the tangent of half its vertical field of view.
struct Frustum {
  float x, y, w, h, tanHalf, aspect;
};
Frustum frustumOf(const Camera& c) {
  Vec2 s = screenSize(c.world());
  Frustum f;
  f.x = c.viewport.x * s.x;
  f.y = c.viewport.y * s.y;
  // At least one pixel each way, so an empty viewport or a zero-sized screen cannot cause a
  // division by zero here or in the callers.
  f.w = std::max(1.f, c.viewport.z * s.x);
  f.h = std::max(1.f, c.viewport.w * s.y);
  // The clamp keeps half the angle below 90 degrees, where the tangent has no finite value, and
  // above zero, since worldToScreen divides by it. A field of view of 60 gives tan(30°), about
  // 0.577.
  f.tanHalf = std::tan(glm::radians(std::clamp(c.fieldOfView, 1.f, 179.f)) * 0.5f);
  f.aspect = f.w / f.h;
  return f;
}

struct KindInfo {
  const char* name;
  Vec3 baseDir;   // in the emitter's own axes; zero for any direction
  float spread;   // 0: along baseDir, 1: anywhere
  float gravity;  // world y acceleration
  float drag;     // per second
  float growth;   // size gained over a lifetime, as a multiple of the start size
};
// Scene files and emitters pick a row by its exact name. The loader's error text for "kind"
// repeats these names by hand, so a new row has to be added there too.
const KindInfo kKinds[] = {
    {"streaks", {0, 0, -1}, 0.15f, 0, 0, 0},
    {"air", {0, 0, -1}, 0.6f, 0, 0.2f, 0},
    {"smoke", {0, 1, 0}, 0.35f, 0.6f, 0.8f, 2.0f},
    {"explosion", {0, 0, 0}, 1.0f, -2.0f, 1.5f, 1.0f},
    {"splash", {0, 1, 0}, 0.5f, -9.81f, 0.1f, 0.5f},
};
const KindInfo* kindInfo(const std::string& kind) {
  for (const auto& k : kKinds)
    if (kind == k.name) return &k;
  return nullptr;
}

// Builds a field reader for a value nested inside Environment::settings, which a plain pointer to
// an Environment member cannot reach.
template <class M>
auto settingsField(M RenderSettings::*member) {
  return [member](Environment& e, const nlohmann::json& v, LoadContext& ctx) {
    FieldCodec<M>::read(e.settings.*member, v, ctx);
  };
}

}  // namespace

// --- Scene fields ----------------------------------------------------------------------------

GP_REGISTER(Camera) {
  c.field("fieldOfView", &Camera::fieldOfView);
  c.field("nearClip", &Camera::nearClip);
  c.field("farClip", &Camera::farClip);
  c.field("depth", &Camera::depth);
  c.field("viewport", &Camera::viewport);
  c.field("clearSky", &Camera::clearSky);
  c.op("setFieldOfView", &Camera::setFieldOfView);
}

GP_REGISTER(MeshRenderer) {
  // A mesh name's sizes are refused at load, where the file and the field are known.
  c.field("mesh", [](MeshRenderer& m, const nlohmann::json& v, LoadContext& ctx) {
    FieldCodec<std::string>::read(m.mesh, v, ctx);
    if (std::string problem = SceneRenderer::meshNameProblem(m.mesh); !problem.empty()) fieldError(problem);
  });
  c.field("texture", &MeshRenderer::texture);
  c.field("color", &MeshRenderer::color);
  c.field("unlit", &MeshRenderer::unlit);
  c.field("castShadow", &MeshRenderer::castShadow);
  c.field("water", &MeshRenderer::water);
}

GP_REGISTER(BlobShadow) { c.field("size", &BlobShadow::size); }

GP_REGISTER(SpriteRenderer) {
  c.field("sprite", &SpriteRenderer::sprite);
  c.field("color", &SpriteRenderer::color);
  c.field("size", &SpriteRenderer::size);
}

GP_REGISTER(Light) {
  c.field("color", &Light::color);
  c.field("intensity", &Light::intensity);
}

GP_REGISTER(ParticleSystem) {
  c.field("kind", [](ParticleSystem& p, const nlohmann::json& v, LoadContext& ctx) {
    std::string k;
    FieldCodec<std::string>::read(k, v, ctx);
    if (!kindInfo(k)) fieldError("\"" + clipped(k) + "\" is not a particle kind (streaks, air, smoke, explosion, splash)");
    p.kind = k;
  });
  c.field("rate", &ParticleSystem::rate);
  c.field("burst", &ParticleSystem::burst);
  c.field("lifetime", &ParticleSystem::lifetime);
  c.field("speed", &ParticleSystem::speed);
  c.field("size", &ParticleSystem::size);
  c.field("color", &ParticleSystem::color);
  c.field("playOnAwake", &ParticleSystem::playOnAwake);
  c.field("loop", &ParticleSystem::loop);
  // Goes through setSeed so that a zero is replaced and the generator restarts along with the
  // stored seed.
  c.field("seed", [](ParticleSystem& p, const nlohmann::json& v, LoadContext& ctx) {
    uint32_t s = 0;
    FieldCodec<uint32_t>::read(s, v, ctx);
    p.setSeed(s);
  });
  c.op("play", &ParticleSystem::play);
  c.op("stop", &ParticleSystem::stop);
  c.op("emit", &ParticleSystem::emit);
}

GP_REGISTER(Environment) {
  c.field("skyTop", settingsField(&RenderSettings::skyTop));
  c.field("skyHorizon", settingsField(&RenderSettings::skyHorizon));
  c.field("ground", settingsField(&RenderSettings::ground));
  c.field("fogColor", settingsField(&RenderSettings::fogColor));
  c.field("fogStart", settingsField(&RenderSettings::fogStart));
  c.field("fogEnd", settingsField(&RenderSettings::fogEnd));
  c.field("ambient", settingsField(&RenderSettings::ambient));
  c.field("sunDirection", settingsField(&RenderSettings::sunDirection));
  c.field("sunColor", settingsField(&RenderSettings::sunColor));
}

// --- Camera ----------------------------------------------------------------------------------

namespace {
// The cameras a walk of the world finds, in its order; walked again only when the world's shown
// set changes. Cameras are few and scenes are large, and main() is asked many times a frame.
struct CameraWalk {
  uint64_t epoch = 0;
  bool walked = false;
  std::vector<Camera*> cameras;
};
}  // namespace

Camera* Camera::main(const World& w) {
  // The walk is cached in the world's own state, so worlds do not share cameras. The cast lets
  // callers holding a const world fill the cache.
  CameraWalk& walk = const_cast<World&>(w).state<CameraWalk>();
  // The walked flag forces the first walk even if the world's epoch is also 0. The raw pointers
  // are reused until the epoch moves, so it must change before a listed camera is destroyed.
  if (!walk.walked || walk.epoch != w.shownEpoch()) {
    walk.cameras.clear();
    for (GameObject* root : w.roots())
      for (Camera* c : root->getAllInChildren<Camera>()) walk.cameras.push_back(c);
    walk.walked = true;
    walk.epoch = w.shownEpoch();
  }
  Camera* best = nullptr;
  for (Camera* c : walk.cameras) {
    // Enabled state and depth are read on each call, not stored by the walk, so changing either
    // takes effect without a new walk.
    if (!c->isActiveAndEnabled()) continue;
    // Of equal depths the later draws last, over the others: that is the one on the screen.
    if (!best || c->depth >= best->depth) best = c;
  }
  return best;
}

// Maps the pixel to -1..1 across the viewport, then scales it onto a plane one unit ahead. With a
// full 1280 by 720 viewport and a field of view of 60, pixel (1280, 360) gives nx 1, ny 0 and a
// local direction of about (1.03, 0, 1) before rotation. Pixels outside the viewport are not
// clamped.
Vec3 Camera::screenToWorldDirection(Vec2 screen) const {
  Frustum f = frustumOf(*this);
  float nx = (screen.x - f.x) / f.w * 2 - 1;
  float ny = (screen.y - f.y) / f.h * 2 - 1;
  Vec3 local(nx * f.tanHalf * f.aspect, ny * f.tanHalf, 1);
  return glm::normalize(transform().rotation() * local);
}

// Points behind the camera land far off the screen (in their direction), never on it.
Vec2 Camera::worldToScreen(const Vec3& p) const {
  Frustum f = frustumOf(*this);
  Vec3 local = glm::inverse(transform().rotation()) * (p - transform().position());
  Vec2 centre(f.x + f.w * 0.5f, f.y + f.h * 0.5f);
  if (local.z <= 1e-6f) {
    Vec2 side(local.x, local.y);
    float len = glm::length(side);
    // A point straight behind, or at the camera itself, has no sideways direction to normalise, so
    // it is sent downwards.
    side = len > 0 ? side / len : Vec2(0, -1);
    return centre + side * 1e6f;
  }
  float nx = local.x / (local.z * f.tanHalf * f.aspect);
  float ny = local.y / (local.z * f.tanHalf);
  return {f.x + (nx + 1) * 0.5f * f.w, f.y + (ny + 1) * 0.5f * f.h};
}

// --- Particles -------------------------------------------------------------------------------

void ParticleSystem::setSeed(uint32_t seed) {
  seed_ = seed ? seed : 12345;  // xorshift needs a non-zero state
  rng_ = seed_;
}

// Advances the xorshift state and keeps its top 24 bits, which a float holds exactly. The result
// therefore stays below 1: the largest is 16777215 / 16777216.
float ParticleSystem::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::start() {
  if (playOnAwake) play();
}

// Restarts the emission clock but keeps particles already alive. Calling it while playing fires
// the burst again.
void ParticleSystem::play() {
  playing_ = true;
  elapsed_ = 0;
  carry_ = 0;
  if (burst > 0) emit(burst);
}

void ParticleSystem::stop() { playing_ = false; }

// Does not look at playing_, so a stopped system can still be made to emit.
void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  const KindInfo* k = kindInfo(kind);
  if (!k) {
    logLine("ParticleSystem on \"" + gameObject().name() + "\": unknown kind \"" + kind + "\"; nothing emitted");
    return;
  }
  // The inner min keeps the unsigned subtraction from wrapping. With 4000 alive, a request for 200
  // adds 96 and the rest are dropped, not queued.
  size_t room = kMaxParticles - std::min(kMaxParticles, particles_.size());
  size_t n = std::min(size_t(count), room);
  Vec3 origin = transform().position();
  Quat rot = transform().rotation();
  // Each particle takes five random draws in a fixed order: height, angle, speed, jitter,
  // lifetime. Adding, removing or reordering one changes what every seed produces.
  for (size_t i = 0; i < n; ++i) {
    // A random direction on the unit sphere, pulled towards the kind's base direction.
    float zr = random01() * 2 - 1;
    float a = random01() * 6.2831853f;
    float r = std::sqrt(std::max(0.f, 1 - zr * zr));
    Vec3 any(r * std::cos(a), r * std::sin(a), zr);
    // The random vector shifts the base direction by at most the spread, so streaks at 0.15 stay
    // within about 9 degrees of their axis.
    Vec3 dir = k->baseDir == Vec3(0) ? any : glm::normalize(k->baseDir + any * k->spread + Vec3(0, 0, 1e-6f));
    if (k->baseDir != Vec3(0)) dir = rot * dir;
    float sp = speed * (0.75f + 0.5f * random01());
    Vec3 jitter = any * (size * 0.5f * random01());
    Particle p;
    p.position = origin + jitter;
    p.velocity = dir * sp;
    p.age = 0;
    // The floor keeps the age / lifetime division in update finite when the lifetime field is zero
    // or negative.
    p.lifetime = std::max(0.01f, lifetime * (0.8f + 0.4f * random01()));
    p.size = size;
    particles_.push_back(p);
  }
}

void ParticleSystem::update() {
  float dt = time().deltaTime;
  if (dt <= 0) return;
  const KindInfo* k = kindInfo(kind);
  float gravity = k ? k->gravity : 0;
  float drag = k ? k->drag : 0;
  float growth = k ? k->growth : 0;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    // Held at zero so that a long frame cannot reverse the motion: drag 1.5 over one second would
    // otherwise multiply the velocity by -0.5.
    p.velocity *= std::max(0.f, 1 - drag * dt);
    p.position += p.velocity * dt;
    // Worked out from the system's current size, so changing that field also resizes live
    // particles. Smoke, with growth 2, ends at three times its start size.
    p.size = size * (1 + growth * std::min(1.f, p.age / p.lifetime));
  }
  // Expired particles go before new ones are emitted, which frees their places under
  // kMaxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Stopping ends only the emission; the particles above keep moving and ageing until they expire.
  if (!playing_) return;
  elapsed_ += dt;
  carry_ += std::max(0.f, rate) * dt;
  // The fraction is carried to the next frame. A rate of 20 at 60 frames a second adds a third of
  // a particle per frame, so one appears about every third frame.
  int n = int(carry_);
  carry_ -= float(n);
  emit(n);
  // Tested after emitting, so the frame that reaches the limit still gives its share.
  if (!loop && elapsed_ >= lifetime) playing_ = false;
}

// --- Quality ---------------------------------------------------------------------------------

int QualitySettings::level(const World& w) { return w.services().qualityLevel; }

void QualitySettings::setLevel(World& w, int level) {
  // Traces the level as requested, before clamping: a call with 9 is traced as 9 but stored as 5.
  if (trace::enabled()) trace::emit("call", {{"service", "render"}, {"operation", "setQualityLevel"}, {"value", level}});
  int clamped = std::clamp(level, 0, count() - 1);
  if (clamped != level) {
    logLine("Quality level " + std::to_string(level) + " is out of range 0.." + std::to_string(count() - 1) +
            "; using " + std::to_string(clamped));
  }
  w.services().qualityLevel = clamped;
}

}  // namespace gp
