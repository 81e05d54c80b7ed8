#pragma once
// Probe components for the core tests: they log every lifecycle call as "label:event" and
// expose fields and operations of each kind the registry supports.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/log_capture.h"

namespace gp::test {

class Probe : public Component {
  GP_COMPONENT(Probe, Component)
 public:
  static std::vector<std::string> log;  // every probe's calls, in order
  static int created;                   // class-wide counter (reset by statics)

  std::string label = "p";
  std::string throwIn;  // a lifecycle call or op name that throws
  bool logFrames = true;
  bool survive = false;  // dontDestroyOnLoad in awake
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Vec3 v{0};
  Quat q{1, 0, 0, 0};
  std::vector<int> ints;
  std::vector<GameObject*> objs;
  GameObject* target = nullptr;
  Probe* other = nullptr;
  int pings = 0, ticks = 0, chains = 0, fixedCount = 0, updateCount = 0;

  Probe() { ++created; }
  void awake() override;
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

  void ping() { ++pings; note("ping"); }
  void tick() { ++ticks; }
  void chain() { ++chains; invoke("chain", 0); }
  void takeInt(int x) { i = x; }
  void takeFloat(float x) { f = x; }
  void takeBool(bool x) { b = x; }
  void takeStr(const std::string& x) { s = x; }
  void boom() { throw std::runtime_error("boom"); }
  void startSeq() { startRoutine(steps(), "steps"); }
  void startSelfStop() { startRoutine(selfStop(), "self"); }

  Routine steps();
  Routine selfStop();
  void note(const std::string& event);
};

// Same operations and fields plus its own.
class ProbeChild : public Probe {
  GP_COMPONENT(ProbeChild, Probe)
 public:
  int extra = 0;
  void bump() { ++extra; }
};

// Has no operations at all.
class Quiet : public Component {
  GP_COMPONENT(Quiet, Component)
};

// One per game: a later copy removes its own object in awake; the first survives loads.
class Single : public Component {
  GP_COMPONENT(Single, Component)
 public:
  static Single* instance;
  void awake() override;
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

// A fixture whose probe log starts empty.
class CoreTest : public ::testing::Test, public Fixture {
 protected:
  CoreTest() {
    Probe::log.clear();
    setLogToStderr(false);
  }
  ~CoreTest() override { setLogToStderr(true); }
  static nlohmann::json probe(const std::string& label, nlohmann::json fields = nlohmann::json::object()) {
    fields["label"] = label;
    return {{"type", "CoreProbe"}, {"fields", fields}};
  }
  // Probe log without the per-frame entries.
  static std::vector<std::string> calls() { return Probe::log; }
};

}  // namespace gp::test
