// Registration and behaviour of the core test probes.
#include "tests/core/probe.h"

#include <gtest/gtest.h>

namespace gp::test {

std::vector<std::string> Probe::log;
int Probe::created = 0;
Single* Single::instance = nullptr;

// The event is logged before the throw, so a failing callback still leaves its entry. With throwIn
// set to "start", the log gets the start line and then the exception leaves the callback.
void Probe::note(const std::string& event) {
  log.push_back(label + ":" + event);
  if (throwIn == event) throw std::runtime_error("thrown in " + event);
}

// The object is marked as surviving before the note, so a throw in awake cannot skip the mark.
void Probe::awake() {
  if (survive) gameObject().dontDestroyOnLoad();
  note("awake");
}
void Probe::fixedUpdate() {
  ++fixedCount;
  if (logFrames) note("fixedUpdate");
}
// Unlike the other frame callbacks, update also notes when it is the one meant to throw, so it
// throws even with logFrames off. The count goes up first either way.
void Probe::update() {
  ++updateCount;
  if (logFrames || throwIn == "update") note("update");
}
void Probe::lateUpdate() {
  if (logFrames) note("lateUpdate");
}

Routine Probe::steps() {
  note("seq:0");
  co_await Wait(0.5);
  note("seq:1");
  co_await WaitRealtime(0.5);
  note("seq:2");
  co_await NextFrame();
  note("seq:3");
}

// Stopping the routine from inside does not leave the function: it runs on to the co_await, and
// self:b appears only if it is resumed.
Routine Probe::selfStop() {
  note("self:a");
  stopRoutine("self");
  co_await NextFrame();
  note("self:b");
}

// The first one keeps the slot. A later one removes its own object and returns before it can
// replace instance or mark itself as surviving.
void Single::awake() {
  if (instance && instance != this) {
    gameObject().destroy();
    return;
  }
  instance = this;
  gameObject().dontDestroyOnLoad();
}

}  // namespace gp::test


namespace gpcore = gp::test;
GP_REGISTER_NS(gpcore, Probe, "CoreProbe") {
  c.field("label", &Probe::label);
  c.field("throwIn", &Probe::throwIn);
  c.field("logFrames", &Probe::logFrames);
  c.field("survive", &Probe::survive);
  c.field("i", &Probe::i);
  c.field("f", &Probe::f);
  c.field("b", &Probe::b);
  c.field("s", &Probe::s);
  c.field("v", &Probe::v);
  c.field("q", &Probe::q);
  c.field("ints", &Probe::ints);
  c.field("objs", &Probe::objs);
  c.field("target", &Probe::target);
  c.field("other", &Probe::other);
  c.op("ping", &Probe::ping);
  c.op("tick", &Probe::tick);
  c.op("chain", &Probe::chain);
  c.op("takeInt", &Probe::takeInt);
  c.op("takeFloat", &Probe::takeFloat);
  c.op("takeBool", &Probe::takeBool);
  c.op("takeStr", &Probe::takeStr);
  c.op("boom", &Probe::boom);
  c.op("startSeq", &Probe::startSeq);
  c.op("startSelfStop", &Probe::startSelfStop);
  c.statics([] { Probe::created = 0; });
}
GP_REGISTER_NS(gpcore, ProbeChild, "CoreProbeChild") {
  c.field("extra", &ProbeChild::extra);
  c.op("bump", &ProbeChild::bump);
}
GP_REGISTER_NS(gpcore, Quiet, "CoreQuiet") {}
// A pointer left over from an earlier run would make the next Single remove itself, so the slot
// has to be cleared.
GP_REGISTER_NS(gpcore, Single, "CoreSingle") { c.statics([] { Single::instance = nullptr; }); }
