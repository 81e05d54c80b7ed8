// Timed calls by operation name and timed sequences (routines), run once a frame after update.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace gp {

// ---- timed calls --------------------------------------------------------------------------

void World::scheduleCall(Component& c, std::string_view op, double delay, double period, bool repeat) {
  // Refused when scheduled, so the mistake is logged at its source and not when the call falls
  // due.
  if (!c.classInfo().findOp(op)) {
    logLine("Timed call of unknown operation \"" + std::string(op) + "\" on " + c.describe());
    return;
  }
  if (delay < 0) delay = 0;
  uint64_t id = ++nextCallId_;
  calls_.emplace(id, Call{&c, std::string(op), period, repeat});
  callsByComponent_[&c].push_back(id);
  // A call lives in three places: calls_ by id, the component's id list, and this queue ordered by
  // time. The sequence number breaks ties, so two calls due at the same moment run in the order
  // they were scheduled.
  due_.push(Due{time_.time + delay, nextSeq_++, id});
}

void World::cancelCalls(Component& c, std::string_view op) {
  auto it = callsByComponent_.find(&c);
  if (it == callsByComponent_.end()) return;
  auto& ids = it->second;
  for (size_t i = 0; i < ids.size();) {
    auto ci = calls_.find(ids[i]);
    // Ids whose call no longer exists are dropped along the way. The last id moves into the gap,
    // so the index must not advance. The entry in due_ stays and is ignored when it surfaces,
    // since a priority queue can't remove from its middle.
    if (ci == calls_.end() || op.empty() || ci->second.op == op) {
      if (ci != calls_.end()) calls_.erase(ci);
      ids[i] = ids.back();
      ids.pop_back();
    } else {
      ++i;
    }
  }
  if (ids.empty()) callsByComponent_.erase(it);
}

bool World::hasCall(const Component& c, std::string_view op) const {
  auto it = callsByComponent_.find(&c);
  if (it == callsByComponent_.end()) return false;
  for (uint64_t id : it->second) {
    auto ci = calls_.find(id);
    if (ci != calls_.end() && (op.empty() || ci->second.op == op)) return true;
  }
  return false;
}

void World::runTimedCalls() {
  // Calls scheduled while these run (an operation that invokes itself with no delay) wait for
  // the next frame: nothing here can loop within one frame.
  const uint64_t firstNew = nextSeq_;
  while (!due_.empty() && due_.top().time <= time_.time && due_.top().seq < firstNew) {
    Due d = due_.top();
    due_.pop();
    auto it = calls_.find(d.callId);
    if (it == calls_.end()) continue;
    // Copied because the operation may cancel itself or schedule others, which would invalidate
    // the map entry.
    Call call = it->second;
    // With a period of 0.1 and an entry due at 1.0, a frame reaching time 1.25 runs it for 1.0,
    // 1.1 and 1.2 and leaves it due at 1.3.
    if (call.repeat) {
      // A period of 1 ms or more catches up within the frame (it keeps its place in the order);
      // a shorter one, zero or less repeats once a frame, and only while game time moves.
      if (call.period >= 1e-3)
        due_.push(Due{d.time + call.period, d.seq, d.callId});
      else
        due_.push(Due{std::nextafter(time_.time, HUGE_VAL), nextSeq_++, d.callId});
    } else {
      // A single call is forgotten before it runs, so the operation sees hasCall as false and can
      // schedule itself afresh.
      calls_.erase(it);
      auto bi = callsByComponent_.find(call.component);
      if (bi != callsByComponent_.end()) {
        std::erase(bi->second, d.callId);
        if (bi->second.empty()) callsByComponent_.erase(bi);
      }
    }
    if (call.component->gameObject().destroyed()) continue;
    call.component->call(call.op);
  }
}

// ---- timed sequences ----------------------------------------------------------------------

void World::addRoutine(Component& c, Routine r, std::string name) {
  auto e = std::make_unique<RoutineEntry>();
  e->component = &c;
  e->routine = std::move(r);
  e->name = std::move(name);
  // The entry is on the heap, so this pointer holds even if the sequence starts another one and
  // routines_ grows.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  advanceRoutine(*raw);  // runs up to its first wait now
}

void World::advanceRoutine(RoutineEntry& e) {
  Routine::Handle h = e.routine.handle();
  if (!h || h.done()) {
    e.dead = true;
    return;
  }
  h.resume();
  // The coroutine keeps its exception in the promise. It is logged and ends this sequence only;
  // the frame goes on.
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      logException(e.component, "sequence", ex.what());
    } catch (...) {
      logException(e.component, "sequence", "unknown exception");
    }
    e.dead = true;
    return;
  }
  if (h.done()) {
    e.dead = true;
    return;
  }
  auto& p = h.promise();
  using K = Routine::promise_type::WaitKind;
  // Every wait lasts at least until the next frame. A game wait of 0.5 taken at time 2.0 also sets
  // wakeGame to 2.5.
  e.wakeFrame = time_.frameCount + 1;
  e.wakeGame = p.kind == K::Game ? time_.time + p.seconds : 0;
  e.wakeReal = p.kind == K::Real ? time_.unscaledTime + p.seconds : 0;
  // Zero stands for no time condition, so a wait of no length behaves like a wait for one frame.
  if (p.kind != K::Frame && p.seconds <= 0) {
    e.wakeGame = e.wakeReal = 0;
  }
}

void World::runRoutines() {
  // Sequences added during the pass have already run to their first wait, so they are left out.
  // Indexing stays valid when the vector grows.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead) continue;
    if (time_.frameCount < e.wakeFrame) continue;
    // The small tolerance keeps rounding in the summed time from delaying a wake by a frame.
    if (e.wakeGame > 0 && time_.time + 1e-9 < e.wakeGame) continue;
    if (e.wakeReal > 0 && time_.unscaledTime + 1e-9 < e.wakeReal) continue;
    advanceRoutine(e);
  }
  purgeRoutines();
}

void World::purgeRoutines() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e->dead; }),
                  routines_.end());
}

void World::stopRoutines(Component& c, std::string_view name) {
  // Only marks the entry, because a sequence may stop itself while running and its coroutine must
  // not be freed under it. purgeRoutines frees it later.
  for (auto& e : routines_)
    if (e->component == &c && (name.empty() || e->name == name)) e->dead = true;
}

size_t World::routineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (!e->dead) ++n;
  return n;
}

}  // namespace gp
