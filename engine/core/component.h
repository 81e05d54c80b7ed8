#pragma once
// Components and their lifecycle.
//
// The engine calls, for each component, in this order:
//   awake()        once, when its object is first visible in the world (scene load, spawn,
//                  or the first time a hidden object is shown). Called even when the component
//                  itself is disabled. Every object of the scene exists and fields are set.
//   onEnable()     after awake and whenever the component becomes enabled and visible.
//   start()        once, before the component's first fixedUpdate or update; needs it enabled.
//   fixedUpdate()  every physics step (0.02 s of game time), before the physics step; then
//                  trigger and contact events of that step.
//   update()       every frame, enabled and visible components only.
//   (due timed calls and timed sequences run here, after every update)
//   lateUpdate()   every frame after all updates and timed calls.
//   onGUI()        when the frame's immediate-mode GUI is drawn.
//   onDisable()    when it stops being enabled and visible; its timed sequences stop.
//   onDestroy()    once, when its object is removed at the end of the frame (only if awoken).
// Timed calls keep running while the component is disabled; they die with the object.
// An exception thrown from any of these is caught, logged with the component as context, and
// the frame goes on.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace gp {

class Collider;
class World;
struct Time;

// A contact between two solid colliders, as seen from one side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its object
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 relativeVelocity{0};
};

class Component {
 public:
  virtual ~Component();
  static const ClassInfo& staticClass();
  virtual const ClassInfo& classInfo() const { return staticClass(); }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

  // Lifecycle; see the header comment for the order.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& c) {}
  virtual void onCollisionStay(const Collision& c) {}
  virtual void onCollisionExit(const Collision& c) {}

  // Calls the named operation of this component (registry), if it has one. Returns false when
  // it has none. Exceptions are logged and swallowed.
  bool call(std::string_view op, const Arg& arg = {});

  // Timed calls of this component's own operations, on game time.
  void invoke(std::string_view op, float delay);
  void invokeRepeating(std::string_view op, float firstDelay, float period);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;

  // Timed sequences; a name lets stopRoutine() find it again.
  void startRoutine(Routine r, std::string name = {});
  void stopRoutine(std::string_view name);
  void stopAllRoutines();

  // Shorthands.
  template <class T>
  T* get() const { return owner_->get<T>(); }

  // Engine use.
  void attach(GameObject* owner) { owner_ = owner; }
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool enabledCalled() const { return enabledCalled_; }
  void setAwoken() { awoken_ = true; }
  void setStarted() { started_ = true; }
  void setEnabledCalled(bool b) { enabledCalled_ = b; }
  void setEnabledSilently(bool on) { enabled_ = on; }
  std::string describe() const;  // "Class on object"

 private:
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
};

// Runs `fn` and logs any exception with `context` instead of letting it through.
template <class Fn>
void guarded(const Component* context, const char* what, Fn&& fn);

}  // namespace gp

#include "engine/core/guard.h"
