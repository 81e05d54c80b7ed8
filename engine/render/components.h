#pragma once
// What a scene places for drawing: cameras, meshes, lights, particles and world sprites, plus the
// scene's render settings and the quality level. The renderer reads these each frame; in headless
// runs they are plain data (tests assert on them).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace gp {

class Camera : public Component {
  GP_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 2000;
  float depth = 0;           // higher draws later (on top)
  Vec4 viewport{0, 0, 1, 1}; // normalised x, y, w, h
  bool clearSky = true;      // false: depth only (overlay cameras)
  void setFieldOfView(float f) { fieldOfView = f; }
  // The world's enabled, visible camera with the highest depth, the last of equal depths (the
  // renderer draws it last); listener, screen rays and the approach lights use it.
  static Camera* main(const World& w);
  // Screen pixel (origin lower left) to a world ray direction.
  Vec3 screenToWorldDirection(Vec2 screen) const;
  Vec2 worldToScreen(const Vec3& p) const;
};

// A generated mesh by name (engine/render/meshgen) with a material colour "_Color".
class MeshRenderer : public Component {
  GP_COMPONENT(MeshRenderer, Component)
 public:
  std::string mesh;            // "box", "aircraft_0", "terrain:mission1", ...
  std::string texture;         // optional
  Color color{1, 1, 1, 1};     // "_Color"
  bool unlit = false;
  bool castShadow = false;     // blob shadow under the object
  bool water = false;
  void setColor(const Color& c) { color = c; }
  // The material colour by property name; only "_Color" exists.
  void setColor(const std::string& property, const Color& c) {
    if (property == "_Color") color = c;
  }
};

// A blob shadow on the ground under the object, with no mesh of its own: hiding its object
// takes the shadow away while the object's parent stays drawn.
class BlobShadow : public Component {
  GP_COMPONENT(BlobShadow, Component)
 public:
  float size = 4;  // radius on the ground
};

// A camera-facing sprite in the world with a material colour "_Color".
class SpriteRenderer : public Component {
  GP_COMPONENT(SpriteRenderer, Component)
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  void setColor(const Color& c) { color = c; }
};

class Light : public Component {
  GP_COMPONENT(Light, Component)
 public:
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
};

// Particles: speed streaks, air, smoke trail, explosion, splash.
class ParticleSystem : public Component {
  GP_COMPONENT(ParticleSystem, Component)
 public:
  std::string kind = "smoke";  // "streaks", "air", "smoke", "explosion", "splash"
  float rate = 20;             // per second while playing
  int burst = 0;               // emitted at once on play
  float lifetime = 1.5f;
  float speed = 2;
  float size = 0.5f;
  Color color{1, 1, 1, 1};
  bool playOnAwake = true;
  bool loop = true;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  void emit(int count);
  void start() override;
  void update() override;

  struct Particle {
    Vec3 position, velocity;
    float age, lifetime, size;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // The random sequence starts again from `seed` (scene field "seed"): same seed, same particles.
  void setSeed(uint32_t seed);
  static constexpr size_t kMaxParticles = 4096;  // alive at once per system

 private:
  bool playing_ = false;
  float carry_ = 0;
  float elapsed_ = 0;  // since play; a system that does not loop emits for one lifetime
  uint32_t seed_ = 12345;
  uint32_t rng_ = 12345;
  std::vector<Particle> particles_;
  float random01();
};

// Scene-wide look: sky, fog, ambient and sun.
class RenderSettings {
 public:
  Color skyTop{0.25f, 0.5f, 0.9f, 1};
  Color skyHorizon{0.7f, 0.85f, 1.0f, 1};
  Color ground{0.35f, 0.45f, 0.3f, 1};
  Color fogColor{0.7f, 0.8f, 0.95f, 1};
  float fogStart = 300;
  float fogEnd = 1500;
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  Vec3 sunDirection{-0.4f, -1.0f, 0.3f};
  Color sunColor{1, 0.96f, 0.88f, 1};
};

// The scene's render settings as a component (one per scene).
class Environment : public Component {
  GP_COMPONENT(Environment, Component)
 public:
  RenderSettings settings;
};

// Quality levels 0..5 (the renderer's table: render scale, anti-aliasing, draw distance,
// particle density, water and shadow detail).
// The level belongs to the world's services, so every world starts at 5.
struct QualitySettings {
  static int level(const World& w);
  static void setLevel(World& w, int level);  // clamped to 0..5, traced as a call
  static int count() { return 6; }
};

}  // namespace gp
