#pragma once
// The world: every live object, the frame loop, timed calls and sequences, the clock, scene
// loading, and the engine services the components reach.
//
// One frame (World::step):
//   input (the app polls its backend first);
//   fixed steps while game time allows: fixedUpdate, the physics step, trigger/contact events;
//   update; due timed calls and timed sequences; lateUpdate;
//   (the app draws: onGUI);
//   end of frame: timed removals, pending removals, scene switch.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"

namespace gp {

class SceneManager;
class Services;

namespace detail {
// A small number per type that World::state keys its slots by, handed out on first use.
size_t nextStateSlot();
template <class T>
size_t stateSlot() {
  static const size_t slot = nextStateSlot();
  return slot;
}
struct StateHolderBase {
  virtual ~StateHolderBase() = default;
};
template <class T>
struct StateHolder final : StateHolderBase {
  T value{};
};
}  // namespace detail

// Hooks for the physics system: the world calls it at fixed steps and when objects go away.
class PhysicsHook {
 public:
  virtual ~PhysicsHook() = default;
  virtual void step(float dt) = 0;                 // step and deliver events
  virtual void objectDestroyed(GameObject& g) {}  // before the object is deleted
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  GameObject* create(std::string name, GameObject* parent = nullptr);
  // First visible object with this name ("a/b" walks from a visible root); nullptr if none.
  GameObject* find(std::string_view nameOrPath) const;
  // First object with this name, shown or not.
  GameObject* findAny(std::string_view name) const;
  // Visible objects with this tag (first, all).
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (GameObject* r : roots_)
      if (T* t = r->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Spawns a template (assets/templates/NAME.json) at a pose; nullptr with a log line if bad.
  GameObject* spawn(std::string_view templateName, const Vec3& position, const Quat& rotation,
                    GameObject* parent = nullptr);
  size_t objectCount() const { return liveObjects_; }

  // Clock.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void setTimeScale(float s);  // traced when it changes
  // Advances one frame by `realDt` seconds of real time.
  void step(float realDt);
  // End-of-frame work (removals, scene switch); step() calls it last.
  void endOfFrame();
  // Draw-time hook: calls onGUI of every visible enabled component.
  void drawGUI();
  // True while step() or drawGUI() runs callbacks (scene switches wait for the frame's end).
  bool inFrame() const { return frameDepth_ > 0; }
  // Changes whenever an object is shown, hidden, added, removed or moved in the hierarchy or a
  // component is added, enabled or disabled: what was found by walking the world still holds
  // while it stays the same.
  uint64_t shownEpoch() const { return shownEpoch_; }
  // Time since the run started, unscaled (scripts, traces).
  double runTime() const { return time_.unscaledTime; }

  // Scenes.
  SceneManager& scenes() { return *scenes_; }
  // Services (audio, input, physics, UI, app services, ads); set up by the app or tests.
  Services& services() { return *services_; }
  const Services& services() const { return *services_; }
  void setPhysics(PhysicsHook* p) { physics_ = p; }

  // Removes every object now (tests, shutdown), survivors too.
  void clear();

  // What the game keeps across scene loads: one value of each type T per world, value-initialised
  // on first use, kept while scenes come and go, gone with the world (after its objects, so a
  // component's onDestroy may still reach it). Two worlds never share one.
  template <class T>
  T& state() {
    const size_t slot = detail::stateSlot<T>();
    if (slot < states_.size() && states_[slot]) [[likely]]  // inlined: components read it each frame
      return static_cast<detail::StateHolder<T>&>(*states_[slot]).value;
    return makeState<T>(slot);
  }
  // The value if this world has made one, else nullptr.
  template <class T>
  const T* findState() const {
    const size_t slot = detail::stateSlot<T>();
    if (slot >= states_.size() || !states_[slot]) return nullptr;
    return &static_cast<const detail::StateHolder<T>&>(*states_[slot]).value;
  }

  // Engine use.
  void registerTree(GameObject& root);
  void unregisterName(GameObject& g);
  void registerName(GameObject& g);
  void unregisterTag(GameObject& g);
  void registerTag(GameObject& g);
  void addRoot(GameObject* g);
  void removeRoot(GameObject* g);
  void hierarchyChanged() { ++shownEpoch_; }
  void componentAdded(Component& c);
  void requestDestroy(GameObject& g, float delay);
  void objectBecameVisible(GameObject& g);
  void objectBecameHidden(GameObject& g);
  void componentEnabledChanged(Component& c);
  GameObject* resolveSlot(uint32_t slot, uint64_t id) const;
  // The live object with this id; nullptr once it is gone (or before it joins the world).
  GameObject* resolveId(uint64_t id) const;
  // Takes over objects built detached (scene loading, spawn): roots go under `parent` or become
  // roots; then the lifecycle starts for the visible ones.
  void adopt(std::vector<std::unique_ptr<GameObject>> flat, GameObject* parent, int sceneIndex);
  // Removes now (scene switch); runs the same callbacks as an end-of-frame removal.
  void destroyNow(const std::vector<GameObject*>& objects);
  uint64_t nextObjectId() { return ++lastObjectId_; }

  // Timed calls.
  void scheduleCall(Component& c, std::string_view op, double delay, double period, bool repeat);
  void cancelCalls(Component& c, std::string_view op);  // empty op: all of them
  bool hasCall(const Component& c, std::string_view op) const;
  size_t pendingCallCount() const { return calls_.size(); }
  // Timed sequences.
  void addRoutine(Component& c, Routine r, std::string name);
  void stopRoutines(Component& c, std::string_view name);  // empty name: all
  size_t routineCount() const;

 private:
  template <class T>
  [[gnu::noinline]] T& makeState(size_t slot) {
    if (slot >= states_.size()) states_.resize(slot + 1);
    std::unique_ptr<detail::StateHolderBase>& h = states_[slot];
    if (!h) h = std::make_unique<detail::StateHolder<T>>();
    return static_cast<detail::StateHolder<T>&>(*h).value;
  }
  struct Call {
    Component* component;
    std::string op;
    double period;
    bool repeat;
  };
  struct Due {
    double time;
    uint64_t seq;
    uint64_t callId;
    bool operator>(const Due& o) const { return time != o.time ? time > o.time : seq > o.seq; }
  };
  struct RoutineEntry {
    Component* component;
    Routine routine;
    std::string name;
    double wakeGame = 0;
    double wakeReal = 0;
    long long wakeFrame = 0;
    bool dead = false;
  };

  void runStarts();
  void dispatch(const std::vector<Component*>& list, void (Component::*fn)(), const char* what);
  void track(Component& c);
  void runTimedCalls();
  void runRoutines();
  void advanceRoutine(RoutineEntry& e);
  void processDestroys();
  void purgeRoutines();

  // First, so it goes last: the objects' onDestroy may still reach it.
  std::vector<std::unique_ptr<detail::StateHolderBase>> states_;
  Time time_;
  double fixedAccumulator_ = 0;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Services> services_;
  PhysicsHook* physics_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> owned_;  // every live object; slot = index
  std::vector<uint32_t> freeSlots_;
  std::vector<uint64_t> slotIds_;
  std::vector<GameObject*> roots_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
  size_t liveObjects_ = 0;
  uint64_t lastObjectId_ = 0;

  std::vector<Component*> components_;  // every live component, creation order
  // The components whose class overrides each per-frame call, creation order.
  std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, guis_;
  std::vector<Component*> pendingStart_;
  bool componentsDirty_ = false;

  std::vector<GameObject*> pendingDestroy_;
  struct TimedDestroy {
    double time;
    ObjectRef ref;
  };
  std::vector<TimedDestroy> timedDestroy_;

  std::unordered_map<uint64_t, Call> calls_;
  std::unordered_map<const Component*, std::vector<uint64_t>> callsByComponent_;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due_;
  uint64_t nextCallId_ = 0;
  uint64_t nextSeq_ = 0;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  bool inEndOfFrame_ = false;
  int frameDepth_ = 0;
  uint64_t shownEpoch_ = 0;
};

}  // namespace gp
