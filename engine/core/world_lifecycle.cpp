// The world's frame: enabling, starting and the per-frame passes over the components.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace gp {

// ---- lifecycle ----------------------------------------------------------------------------

void World::componentAdded(Component& c) {
  ++shownEpoch_;
  track(c);
  GameObject& g = c.gameObject();
  // A component on a hidden object is tracked but gets no callbacks yet; objectBecameVisible runs
  // its awake later.
  if (!g.activeInHierarchy()) return;
  // The flag is set before the call so that an awake which toggles its own component cannot make
  // componentEnabledChanged run awake again.
  c.setAwoken();
  guarded(&c, "awake", [&c] { c.awake(); });
  // Both flags are read after awake, which may have disabled the component or already led to its
  // onEnable.
  if (c.enabled() && !c.enabledCalled()) {
    c.setEnabledCalled(true);
    guarded(&c, "onEnable", [&c] { c.onEnable(); });
    pendingStart_.push_back(&c);
  }
}

void World::objectBecameVisible(GameObject& g) {
  ++shownEpoch_;
  // The loops run over a copy because a callback may add components to this object; those go
  // through componentAdded by themselves.
  std::vector<Component*> list;
  for (auto& c : g.components()) list.push_back(c.get());
  for (Component* c : list) {
    if (!c->awoken()) {
      c->setAwoken();
      guarded(c, "awake", [c] { c->awake(); });
    }
  }
  // A second pass, so every component in the list has had awake before any gets onEnable here.
  // Visibility is tested again for each one because an earlier callback may have hidden the
  // object.
  for (Component* c : list) {
    if (c->enabled() && !c->enabledCalled() && g.activeInHierarchy()) {
      c->setEnabledCalled(true);
      guarded(c, "onEnable", [c] { c->onEnable(); });
      if (!c->started()) pendingStart_.push_back(c);
    }
  }
}

void World::objectBecameHidden(GameObject& g) {
  ++shownEpoch_;
  for (auto& up : g.components()) {
    Component* c = up.get();
    if (!c->enabledCalled()) continue;
    c->setEnabledCalled(false);
    // Routines end when the component is hidden, and showing it again does not resume them. Timed
    // calls are not cancelled here.
    stopRoutines(*c, {});
    guarded(c, "onDisable", [c] { c->onDisable(); });
  }
}

void World::componentEnabledChanged(Component& c) {
  ++shownEpoch_;
  GameObject& g = c.gameObject();
  if (c.enabled()) {
    if (!g.activeInHierarchy() || c.enabledCalled()) return;
    // True when a sibling's awake enables this component before the loop in objectBecameVisible
    // has reached it; that loop then finds the flag set and skips it.
    if (!c.awoken()) {
      c.setAwoken();
      guarded(&c, "awake", [&c] { c.awake(); });
    }
    c.setEnabledCalled(true);
    guarded(&c, "onEnable", [&c] { c.onEnable(); });
    if (!c.started()) pendingStart_.push_back(&c);
  } else if (c.enabledCalled()) {
    c.setEnabledCalled(false);
    stopRoutines(c, {});
    guarded(&c, "onDisable", [&c] { c.onDisable(); });
  }
}

void World::runStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> list;
    // Swapping empties the queue before any start runs, so components enabled by a start land in a
    // fresh list and are started by the next turn of the outer loop.
    list.swap(pendingStart_);
    for (Component* c : list) {
      // A component disabled and enabled again while waiting is queued twice, and started() drops
      // the second entry. One that is disabled now is dropped too, and its next enabling queues it
      // again.
      if (c->started() || !c->enabledCalled() || c->gameObject().destroyed()) continue;
      c->setStarted();
      guarded(c, "start", [c] { c->start(); });
    }
  }
}

void World::track(Component& c) {
  ++shownEpoch_;
  components_.push_back(&c);
  uint8_t calls = c.classInfo().frameCalls;
  if (calls & kCallsUpdate) updates_.push_back(&c);
  if (calls & kCallsFixedUpdate) fixedUpdates_.push_back(&c);
  if (calls & kCallsLateUpdate) lateUpdates_.push_back(&c);
  if (calls & kCallsGui) guis_.push_back(&c);
}

void World::dispatch(const std::vector<Component*>& list, void (Component::*fn)(), const char* what) {
  // Components added during the pass get their first call next frame (after start).
  size_t n = list.size();
  // Indexed because a callback can append to this same list, and a reallocation would invalidate
  // iterators.
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->enabledCalled() || !c->started()) continue;
    try {
      (c->*fn)();
    } catch (const std::exception& e) {
      logException(c, what, e.what());
    } catch (...) {
      logException(c, what, "unknown exception");
    }
  }
}

namespace {
struct FrameScope {
  int& depth;
  explicit FrameScope(int& d) : depth(d) { ++depth; }
  ~FrameScope() { --depth; }
};
}  // namespace

void World::drawGUI() {
  FrameScope scope(frameDepth_);
  dispatch(guis_, &Component::onGUI, "onGUI");
}

void World::setTimeScale(float s) {
  if (s < 0) s = 0;
  if (s == time_.timeScale_) return;
  time_.timeScale_ = s;
  if (trace::enabled()) trace::emit("timescale", {{"value", s}});
}

void World::step(float realDt) {
  FrameScope scope(frameDepth_);
  if (realDt < 0) realDt = 0;
  // The cap comes before scaling: with a maximum of 0.1 and a time scale of 2, a 0.5 s hitch gives
  // unscaled 0.1 and dt 0.2.
  float unscaled = std::min(realDt, time_.maximumDeltaTime);
  float dt = unscaled * time_.timeScale_;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  time_.deltaTime = dt;
  time_.time += dt;
  time_.timeSinceLevelLoad += dt;
  time_.smoothDeltaTime = time_.frameCount <= 1 ? dt : time_.smoothDeltaTime * 0.8f + dt * 0.2f;

  runStarts();
  fixedAccumulator_ += dt;
  int steps = 0;
  const float fixedDt = time_.fixedDeltaTime;
  // The small tolerance keeps rounding error from delaying a step that is due. With fixedDt 0.02,
  // an accumulator of 0.055 gives two steps and carries 0.015 to the next frame.
  while (fixedAccumulator_ + 1e-9 >= fixedDt && steps < 16) {
    fixedAccumulator_ -= fixedDt;
    ++steps;
    time_.fixedTime += fixedDt;
    time_.inFixedStep = true;
    // deltaTime holds the fixed step while fixedUpdate and physics run, then returns to the
    // frame's value for update.
    float saved = time_.deltaTime;
    time_.deltaTime = fixedDt;
    dispatch(fixedUpdates_, &Component::fixedUpdate, "fixedUpdate");
    if (physics_) physics_->step(fixedDt);
    time_.deltaTime = saved;
    time_.inFixedStep = false;
    runStarts();
  }
  // At the cap the remaining time is dropped, so a backlog does not carry over and slow the
  // following frames as well.
  if (steps == 16) fixedAccumulator_ = 0;

  runStarts();
  dispatch(updates_, &Component::update, "update");
  runTimedCalls();
  runRoutines();
  dispatch(lateUpdates_, &Component::lateUpdate, "lateUpdate");
  endOfFrame();
}

}  // namespace gp
