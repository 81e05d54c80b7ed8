// Timed calls and timed sequences, on game time: waits while paused, repeating, cancel by
// name, period zero, calls outliving a disabled component, sequences stopped every way.
#include <gtest/gtest.h>

#include "tests/core/probe.h"

namespace gp::test {
namespace {

class Timing : public CoreTest {
 protected:
  // Leaves each test with a probe whose start has already run and an empty log, so what a test
  // then finds in the log comes from its own actions.
  Timing() {
    obj = world->create("obj");
    p = obj->add<Probe>();
    p->logFrames = false;
    step();  // past its start
    Probe::log.clear();
  }
  // The world owns both objects. Tests that clear the world or add objects assign these pointers
  // again.
  GameObject* obj;
  Probe* p;
};

TEST_F(Timing, InvokeWaitsWhilePaused) {
  p->invoke("ping", 0.5f);
  EXPECT_TRUE(p->isInvoking("ping"));
  world->setTimeScale(0);
  // Two seconds of frames pass, four times the delay, yet game time stands still and the call does
  // not come due.
  step(120);
  EXPECT_EQ(p->pings, 0);
  world->setTimeScale(1);
  step(29);  // 0.483 s
  EXPECT_EQ(p->pings, 0);
  // Frames last 1/60 s, so 31 of them make about 0.517 s. Checking at 29 and 31 avoids the 30th,
  // where rounding decides whether 0.5 s is reached.
  step(2);
  EXPECT_EQ(p->pings, 1);
  step(60);
  EXPECT_EQ(p->pings, 1) << "once";
  EXPECT_FALSE(p->isInvoking("ping"));
}

TEST_F(Timing, InvokeRepeatingFirstDelayAndPeriod) {
  p->invokeRepeating("ping", 0.11f, 0.25f);  // due at 0.11, 0.36, 0.61, 0.86, 1.11 ...
  struct Case {
    int untilFrame, pings;
  };
  int frame = 0;
  // The checks sit on both sides of a due time: frame 6 is at 0.100 s and frame 7 at 0.117 s
  // around 0.11, frames 21 and 22 at 0.350 and 0.367 s around 0.36, and frames 66 and 67 at 1.100
  // and 1.117 s around 1.11.
  for (Case c : {Case{6, 0}, Case{7, 1}, Case{21, 1}, Case{22, 2}, Case{60, 4}, Case{66, 4}, Case{67, 5}}) {
    step(c.untilFrame - frame);
    frame = c.untilFrame;
    EXPECT_EQ(p->pings, c.pings) << "after frame " << frame;
  }
  // Cancel by name stops only that operation.
  p->invokeRepeating("tick", 0, 0.1f);
  p->cancelInvoke("ping");
  step(60);
  EXPECT_EQ(p->pings, 5);
  // One second at a period of 0.1 s gives about ten calls; the lower bound leaves room for
  // rounding.
  EXPECT_GE(p->ticks, 9);
  EXPECT_TRUE(p->isInvoking("tick"));
  p->cancelInvoke();
  EXPECT_FALSE(p->isInvoking("tick"));
  // The world's own queue is empty, so cancelled calls do not linger there.
  EXPECT_EQ(world->pendingCallCount(), 0u);
}

TEST_F(Timing, PeriodZeroAndSelfReschedulingRunOnceAFrame) {
  // Both calls are due again the moment they have run. Running them until nothing is due would
  // keep the frame from ending, so a call queued during a frame has to wait for the next one.
  p->invokeRepeating("ping", 0, 0);
  p->invoke("chain", 0);  // chain() invokes itself again with no delay
  step(5);
  EXPECT_EQ(p->pings, 5);
  EXPECT_EQ(p->chains, 5);
  world->setTimeScale(0);
  step(5);
  EXPECT_EQ(p->pings, 5) << "waits while paused";
  world->setTimeScale(1);
  step(1);
  EXPECT_EQ(p->pings, 6);
}

TEST_F(Timing, CallsOutliveADisabledComponentAndDieWithTheObject) {
  p->invoke("ping", 0.1f);
  p->invokeRepeating("tick", 0.1f, 0.1f);
  p->setEnabled(false);
  obj->setActive(false);
  // Seven frames are about 0.117 s: past the first due time of 0.1 s, but short of the second tick
  // at 0.2 s.
  step(7);
  EXPECT_EQ(p->pings, 1);
  EXPECT_EQ(p->ticks, 1);
  ObjectRef ref(obj);
  obj->destroy();
  // The repeating tick would have come due several times in this half second, so its absence from
  // the queue shows that it went with the object.
  step(30);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world->pendingCallCount(), 0u);
  // Unknown operations are refused with a line.
  LogCapture logs;
  GameObject* g = world->create("g");
  g->add<Probe>()->invoke("noSuchOp", 0);
  EXPECT_EQ(logs.count("Timed call of unknown operation \"noSuchOp\" on CoreProbe on g"), 1);
}

TEST_F(Timing, SequenceWaitsOnGameTimeThenRealTime) {
  p->startSeq();
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"p:seq:0"})) << "runs up to its first wait at once";
  world->setTimeScale(0);
  step(60);
  EXPECT_EQ(Probe::log.size(), 1u) << "game-time wait holds while paused";
  world->setTimeScale(1);
  step(29);
  EXPECT_EQ(Probe::log.size(), 1u);
  step(1);  // 0.5 s of game time
  EXPECT_EQ(Probe::log.back(), "p:seq:1");
  world->setTimeScale(0);
  step(29);
  EXPECT_EQ(Probe::log.back(), "p:seq:1");
  step(2);
  // Counted instead of compared with the last entry, because if the wait ends in the first of the
  // two frames, the second may already have logged the next entry.
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "p:seq:2"), 1) << "real-time wait runs while paused";
  step(1);
  EXPECT_EQ(Probe::log.back(), "p:seq:3");
  EXPECT_EQ(world->routineCount(), 0u);
}

TEST_F(Timing, SequenceStopsEveryWay) {
  struct Case {
    const char* how;
    std::function<void()> stop;
    bool stops;
  };
  // The lambdas reach p and obj through the fixture, so they act on the objects built afresh in
  // each round. The last two cases are the counterpart: they have to leave the sequence running.
  const Case cases[] = {
      {"disable the component", [&] { p->setEnabled(false); }, true},
      {"hide the object", [&] { obj->setActive(false); }, true},
      {"hide a parent", [&] { world->find("root")->setActive(false); }, true},
      {"stop by name", [&] { p->stopRoutine("steps"); }, true},
      {"stop all", [&] { p->stopAllRoutines(); }, true},
      {"destroy the object", [&] { obj->destroy(); }, true},
      {"stop another name", [&] { p->stopRoutine("other"); }, false},
      {"cancel timed calls", [&] { p->cancelInvoke(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    world->clear();
    GameObject* root = world->create("root");
    obj = world->create("obj", root);
    p = obj->add<Probe>();
    p->logFrames = false;
    Probe::log.clear();
    p->startSeq();
    c.stop();
    // One frame more than the half second of the first wait, so a sequence still alive has logged
    // its second entry and sits in the next wait.
    step(31);
    EXPECT_EQ(Probe::log.back() == "p:seq:1", !c.stops);
    EXPECT_EQ(world->routineCount(), c.stops ? 0u : 1u);
  }
  // Started on a hidden component: refused with a line, nothing runs.
  LogCapture logs;
  obj = world->create("hidden");
  obj->setActive(false);
  p = obj->add<Probe>();
  p->startSeq();
  EXPECT_EQ(world->routineCount(), 1u) << "the previous case's sequence only";
  EXPECT_EQ(logs.count("Cannot start a sequence on CoreProbe on hidden"), 1);
}

TEST_F(Timing, SequenceThatStopsItself) {
  p->startSelfStop();
  // Three frames give the sequence time to log something after its stop, if it were still alive.
  step(3);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"p:self:a"}));
  EXPECT_EQ(world->routineCount(), 0u);
}

}  // namespace
}  // namespace gp::test
