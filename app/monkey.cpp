/*
 * Plays the game with random input a frame at a time and keeps the first thing that goes wrong.
 * plan() moves the fingers already down, then spends one event on a new action or a scene change;
 * frameTook() judges what a frame cost. A trace sink runs checkStored() whenever a flush is
 * traced. These checks meet in fail(), and report() adds the memory comparison when nothing failed
 * before it. The input depends on the seed and on the state of the world, since taps go to
 * controls found there.
 */
#include "app/monkey.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/frontend/splash_manager.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {
namespace {
constexpr int kMaxFingers = 3;

// A sanitizer build runs several times slower: its budget is five times as long.
double frameBudgetMs() {
#if defined(__SANITIZE_ADDRESS__)
  return Monkey::kFrameBudgetMs * 5;
#else
  return Monkey::kFrameBudgetMs;
#endif
}

// Rounding to hundredths touches the text alone: a finger's position keeps its full float value
// between steps, so the error does not add up over a long swipe.
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  return text;
}

// Every control a finger could press now: usable, shown, and the topmost one at its centre.
std::vector<Selectable*> controlsShown(World& world) {
  std::vector<Selectable*> out;
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    root->walk([&](GameObject& g) {
      if (!g.activeInHierarchy()) return;
      for (Selectable* s : g.getAll<Selectable>())
        if (s->usable() && UiSystem::controlAt(world, UiSystem::rectOf(g).center()) == s) out.push_back(s);
    });
  }
  return out;
}
}  // namespace

// The process's peak resident memory in MB (VmHWM), 0 where it cannot be read.
double peakMemoryMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb / 1024;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

Monkey::Monkey(long events, uint64_t seed) : total_(events), seed_(seed), random_(seed) {
  // The sink holds a bare `this`, so the destructor has to remove it; otherwise a flush traced
  // later would call into a dead object.
  sink_ = trace::addSink([this](const nlohmann::json& e) {
    if (e["event"] == "flush") checkStored();
  });
}

Monkey::~Monkey() { trace::removeSink(sink_); }

void Monkey::emit(std::vector<ScriptAction>& out, std::vector<std::string> words) {
  ScriptAction a;
  a.verb = words[0];
  a.args.assign(words.begin() + 1, words.end());
  out.push_back(std::move(a));
}

void Monkey::plan(World& world, std::vector<ScriptAction>& out) {
  int scene = world.scenes().currentIndex();
  if (scene != lastScene_) {
    if (lastScene_ >= 0) ++sceneLoads_;
    lastScene_ = scene;
    if (scene >= 0 && scene < 31) visited_ |= 1 << scene;
  }
  // Fingers down move a step toward where they go, or lift.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    // The test reads `steps` before lowering it, so a finger makes exactly that many moves and
    // lifts on the plan() after the last. With 2 steps from x = 0 to 90, the first move adds 90 /
    // 2 and reaches 45, the second adds 45 / 1 and reaches 90, and the third call ends the touch
    // there. The divisor below is thus at least 1.
    if (it->steps-- <= 0) {
      emit(out, {"touch", "end", std::to_string(it->id), number(it->to.x), number(it->to.y)});
      it = fingers_.erase(it);
      continue;
    }
    it->at += (it->to - it->at) / float(it->steps + 1);
    emit(out, {"touch", "move", std::to_string(it->id), number(it->at.x), number(it->at.y)});
    ++it;
  }
  // Past the budget, fingers still move and lift above, because done() waits for them as well as
  // for the count.
  if (events_ >= total_) return;
  ++events_;
  if (events_ == kMemoryBaselineEvents) memoryAtBaseline_ = peakMemoryMb();

  // A share of the run in each scene: after a while without a change, the loader takes the
  // game on to the next build index, as a finished mission or the menu's buttons would.
  long segment = std::max(400L, total_ / 24);
  // The count of events decides, not the time since the last change: 48,000 events give a segment
  // of 2,000, while 1,000 give 400 and so loads at events 400 and 800. A multiple that falls
  // during a load is passed over until the next one.
  if (events_ % segment == 0 && !world.scenes().loading()) {
    rotation_ = (rotation_ + 1) % SceneManager::sceneCount();
    if (!loadSceneThroughLoader(world, rotation_)) world.scenes().loadSceneAsync(rotation_);
    return;
  }

  InputSystem* input = world.services().input;
  Vec2 screen = input ? Vec2(float(input->screenWidth()), float(input->screenHeight())) : Vec2(1280, 720);
  auto freeFinger = [&]() {
    for (int id = 0; id < kMaxFingers; ++id)
      if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) return id;
    return -1;
  };
  // The finger loop above has already run, so the first move or lift comes with the next plan().
  // With all three ids held, the event is spent and nothing is emitted.
  auto touch = [&](Vec2 from, Vec2 to, int steps) {
    int id = freeFinger();
    if (id < 0) return;
    emit(out, {"touch", "begin", std::to_string(id), number(from.x), number(from.y)});
    fingers_.push_back({id, from, to, steps});
  };
  // Shares out of 100: 50 for controls, 18 for free touches, 5 for back, 15 for the stick and 12
  // for the throttle.
  int roll = pick(100);
  if (roll < 50) {  // a tap, or a drag for sliders and scroll views, on a control that is shown
    std::vector<Selectable*> shown = controlsShown(world);
    if (shown.empty()) return;
    Selectable* s = shown[size_t(pick(int(shown.size())))];
    Rect r = UiSystem::rectOf(s->gameObject());
    Vec2 at = r.center();
    if (s->handlesDrag()) {
      Vec2 to(uniform(r.x, r.x + r.w), uniform(r.y, r.y + r.h));
      touch(at, to, 2 + pick(10));
    } else {
      touch(at, at, pick(3));
    }
  } else if (roll < 68) {  // a touch or a swipe anywhere
    Vec2 from(uniform(0, screen.x), uniform(0, screen.y));
    Vec2 to = pick(2) ? from : Vec2(uniform(0, screen.x), uniform(0, screen.y));
    touch(from, to, pick(25));
  } else if (roll < 73) {
    emit(out, {"back"});
  } else if (roll < 88) {  // the on-screen stick, held or let go
    if (pick(4) == 0)
      emit(out, {"stick", "0", "0"});
    else
      emit(out, {"stick", number(uniform(-1, 1)), number(uniform(-1, 1))});
  } else {  // the throttle, as a drag would set it
    if (UiSystem::findControl(world, "throtle_Slider")) emit(out, {"slider", "throtle_Slider", number(uniform(0, 1))});
  }
}

void Monkey::frameTook(double ms, int scene, bool loading) {
  // Returns before the budget test, so a long load shows in the summary but cannot fail the run.
  if (loading) {
    maxLoadFrameMs_ = std::max(maxLoadFrameMs_, ms);
    return;
  }
  if (ms > maxFrameMs_) {
    maxFrameMs_ = ms;
    maxFrameScene_ = scene;
  }
  if (ms > frameBudgetMs())
    fail("a frame of build index " + std::to_string(scene) + " took " + number(float(ms)) + " ms to simulate");
}

void Monkey::checkStored() {
  ++flushes_;
  const SettingsStore& s = Settings::current();
  // A key not yet stored passes. The type is tested before getInt, so a text value is reported as
  // text and not as a number.
  auto inRange = [&](const std::string& key, int32_t lo, int32_t hi) {
    if (!s.hasKey(key)) return;
    if (!s.holds(key, SettingsStore::Type::Int)) {
      fail(std::string("stored \"") + key + "\" holds text \"" + s.getString(key) + "\"");
      return;
    }
    int32_t v = s.getInt(key);
    if (v < lo || v > hi)
      fail(std::string("stored \"") + key + "\" is " + std::to_string(v) + " after a flush (" + std::to_string(lo) +
           ".." + std::to_string(hi) + ")");
  };
  const int missions = MissionTable::get().count();
  inRange(keys::level_Unlocked, 1, missions + 1);
  inRange(keys::level_played, 0, missions);
  for (int n = 1; n <= 6; ++n) inRange(keys::planeKey(n), 0, 1);
  inRange(keys::SkipLevel, 0, 3);
  for (int m = 1; m <= missions; ++m) inRange(keys::bestLandingKey(m), 0, 33);
  // No int32_t exceeds INT32_MAX, so this line and the next catch negative values alone.
  inRange(keys::health_Index, 0, INT32_MAX);
  inRange(keys::p_Cash, 0, INT32_MAX);
}

void Monkey::fail(const std::string& what) {
  if (failure_.empty()) failure_ = what + " (event " + std::to_string(events_) + ")";
}

std::string Monkey::memoryGrowth() const {
#if defined(__SANITIZE_ADDRESS__)
  return {};  // the sanitizer's quarantine of freed blocks grows by design
#else
  // A run shorter than kMemoryBaselineEvents left the baseline at 0 and is not judged. From a
  // baseline of 200 MB the limit is 220: 215 MB passes, 225 fails.
  if (memoryAtBaseline_ <= 0) return {};
  double now = peakMemoryMb();
  if (now <= memoryAtBaseline_ * (1 + kMemoryGrowth)) return {};
  return "peak memory grew from " + number(float(memoryAtBaseline_)) + " MB after " +
         std::to_string(kMemoryBaselineEvents) + " events to " + number(float(now)) + " MB";
#endif
}

bool Monkey::report() const {
  int scenes = 0;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes += (visited_ >> i) & 1;
  std::printf("Monkey: %ld events, seed %llu, %ld scene changes, %d of %d build indices visited, %ld flushes checked, "
              "slowest frame %.1f ms (build index %d), slowest scene-load frame %.1f ms\n",
              events_, static_cast<unsigned long long>(seed_), sceneLoads_, scenes, SceneManager::sceneCount(),
              flushes_, maxFrameMs_, maxFrameScene_, maxLoadFrameMs_);
  if (memoryAtBaseline_ > 0)
    std::printf("Monkey: peak memory %.1f MB after %ld events, %.1f MB at the end\n", memoryAtBaseline_,
                kMemoryBaselineEvents, peakMemoryMb());
  std::string failure = failure_.empty() ? memoryGrowth() : failure_;
  if (!failure.empty()) std::printf("Monkey: FAILED: %s\n", failure.c_str());
  std::fflush(stdout);
  return failure.empty();
}

}  // namespace gp
