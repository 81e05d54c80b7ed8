#pragma once
// Ambient motion for decorative objects and interface elements: bobbing, spinning, drifting,
// blinking, alternating arrows, a path follower, self-hiding elements and an item turned by the
// finger. Each moves or shows only its own object or the objects named in its fields.
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace gp {

class Camera;
class SpriteRenderer;

// Follows `waypoints`, steering with the unnormalised offset to the current point.
class WayPoint : public Component {
  GP_COMPONENT(WayPoint, Component)
 public:
  std::vector<GameObject*> waypoints;
  float waypointRadius = 1.5f;
  float damping = 0.1f;
  bool loop = false;
  float speed = 2;
  bool faceHeading = true;
  Vec3 targetHeading{0}, currentHeading{0};
  int targetwaypoint = 0;
  Transform* xform = nullptr;
  bool useRigidbody = false;
  Rigidbody* rigidmember = nullptr;
  void start() override;
  void fixedUpdate() override;
  void update() override;
};

// FloatScript's class-wide generator, one per world (World::state).
struct FloatScriptState {
  std::mt19937 random{20261223u};
};

// Bobs up and down and nods about x at a rate picked once in [frequMin, frequMax]. `height` is
// the rise of a 60 Hz frame at the top of the swing: the object follows the sum of those frames
// as a function of game time, so it keeps to its resting place (within height x 60 / rate) at
// any frame rate and stands still while the game is paused.
class FloatScript : public Component {
  GP_COMPONENT(FloatScript, Component)
 public:
  float frequMin = 1, frequMax = 2.2f;
  float height = 0.014f;
  float randomInterval = 0;
  // Class-wide, kept in the world: one generator with a fixed seed, so runs repeat.
  static std::mt19937& random(World& w) { return w.state<FloatScriptState>().random; }
  void start() override;
  void update() override;

 private:
  float rise_ = 0, nod_ = 0;  // the offsets applied so far
};

class rotate_me : public Component {
  GP_COMPONENT(rotate_me, Component)
 public:
  void update() override;  // -5 degrees about own z per frame
};

class Translate : public Component {
  GP_COMPONENT(Translate, Component)
 public:
  float RotationSpeedX = 0, RotationSpeedY = 0, RotationSpeedZ = 0;
  float TranslationSpeedX = 0, TranslationSpeedY = 0, TranslationSpeedZ = 0;
  void update() override;
};

// Toggles its sprite renderer every 0.27 s while the object is visible.
class blink : public Component {
  GP_COMPONENT(blink, Component)
 public:
  static constexpr float kPeriod = 0.27f;
  SpriteRenderer* sp = nullptr;
  void start() override;
  void toggleSprite();
};

// Shows Arrow1's and Arrow2's mesh renderers in turn, every 0.7 s.
class animateArrow : public Component {
  GP_COMPONENT(animateArrow, Component)
 public:
  static constexpr float kPeriod = 0.7f;
  GameObject* Arrow1 = nullptr;
  GameObject* Arrow2 = nullptr;
  bool isActive = true;
  void start() override;
  void alternate();
};

// Hides its object 4 s after it is shown, or at once on the back key.
class disable_this : public Component {
  GP_COMPONENT(disable_this, Component)
 public:
  static constexpr float kDelay = 4;
  bool is_active = false;
  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  Routine hideLater();
};

// Shows `objects` while `panel` is shown (and `camera`, when set, is on) and hides them
// otherwise: a backdrop that belongs to one panel of a menu, a cockpit seen only from its seat.
class shown_with : public Component {
  GP_COMPONENT(shown_with, Component)
 public:
  GameObject* panel = nullptr;
  Camera* camera = nullptr;
  std::vector<GameObject*> objects;
  void update() override;
};

// Turns `targetItem` about the world vertical with a single finger's sideways movement, while
// the finger's ray from the main camera hits something outside the masked layers.
class rig : public Component {
  GP_COMPONENT(rig, Component)
 public:
  GameObject* targetItem = nullptr;
  float rotationRate = 1;
  int layerMask = 260;
  RaycastHit hit;
  void start() override;
  void fixedUpdate() override;
};

}  // namespace gp
