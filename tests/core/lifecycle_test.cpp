// Lifecycle order of components: scene load, hidden objects, first frame, fixed steps,
// enable/disable, removal (now, twice, timed), components added at run time, exceptions.
#include <gtest/gtest.h>

#include "tests/core/probe.h"

namespace gp::test {
namespace {
using Calls = std::vector<std::string>;

class Lifecycle : public CoreTest {
 protected:
  void loadBasic() {
    load({{"name", "Basic"},
          {"objects",
           {{{"name", "A"},
             {"components", {probe("A"), {{"type", "CoreProbe"}, {"enabled", false}, {"fields", {{"label", "Ad"}}}}}},
             {"children", {{{"name", "C"}, {"components", {probe("C")}}}}}},
            {{"name", "H"}, {"active", false}, {"components", {probe("H")}}}}}});
  }
};

TEST_F(Lifecycle, SceneLoadFirstFrameShowAndRemoval) {
  loadBasic();
  // Awake for every component of a visible object, disabled ones too; none for hidden H.
  EXPECT_EQ(calls(), (Calls{"A:awake", "Ad:awake", "C:awake", "A:onEnable", "C:onEnable"}));
  Probe::log.clear();
  step();  // 1/60 s: less than a physics step
  EXPECT_EQ(calls(), (Calls{"A:start", "C:start", "A:update", "C:update", "A:lateUpdate", "C:lateUpdate"}));

  Probe::log.clear();
  GameObject* h = world->findAny("H");
  h->setActive(true);
  EXPECT_EQ(calls(), (Calls{"H:awake", "H:onEnable"}));
  Probe::log.clear();
  h->setActive(false);
  h->setActive(true);
  EXPECT_EQ(calls(), (Calls{"H:onDisable", "H:onEnable"})) << "awake only once";

  // Disable and enable: no second start.
  Probe::log.clear();
  Probe* a = world->find("A")->get<Probe>();
  a->setEnabled(false);
  a->setEnabled(true);
  EXPECT_EQ(calls(), (Calls{"A:onDisable", "A:onEnable"}));
  a->setEnabled(false);
  Probe::log.clear();
  step(2);
  for (auto& l : calls()) EXPECT_EQ(l.rfind("A:", 0), std::string::npos) << "disabled A got " << l;
  a->setEnabled(true);

  // The disabled Ad: enabling it starts it (awake was at load).
  Probe* ad = world->find("A")->getAll<Probe>()[1];
  Probe::log.clear();
  ad->setEnabled(true);
  EXPECT_EQ(calls(), (Calls{"Ad:onEnable"}));

  // Removal waits for the end of the frame; the object still updates this frame.
  world->find("A")->get<Probe>()->logFrames = false;
  for (auto* p : world->find("A")->getAll<Probe>()) p->logFrames = false;
  world->find("A/C")->get<Probe>()->logFrames = false;
  h->get<Probe>()->logFrames = false;
  GameObject* obj = world->find("A");
  size_t before = world->objectCount();
  obj->destroy();
  obj->destroy();  // twice is harmless
  EXPECT_EQ(world->objectCount(), before);
  Probe::log.clear();
  step();
  // Ad was enabled but goes before its first frame: it never starts.
  EXPECT_EQ(calls(), (Calls{"A:onDisable", "Ad:onDisable", "C:onDisable", "A:onDestroy", "Ad:onDestroy",
                            "C:onDestroy"}));
  EXPECT_EQ(world->objectCount(), before - 2);
  EXPECT_EQ(world->findAny("C"), nullptr);
}

TEST_F(Lifecycle, FixedStepsFollowGameTime) {
  struct Case {
    float scale;
    int frames;
  };
  for (Case c : {Case{1, 1}, Case{1, 2}, Case{1, 3}, Case{1, 6}, Case{1, 60}, Case{1, 61}, Case{0.5f, 60}, Case{0, 30},
                 Case{2, 30}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " frames " << c.frames);
    world->clear();
    GameObject* g = world->create("g");
    Probe* p = g->add<Probe>();
    p->logFrames = false;
    world->setTimeScale(c.scale);
    double t0 = world->time().time, f0 = world->time().fixedTime;
    step(c.frames);
    double game = world->time().time - t0;
    EXPECT_NEAR(game, c.frames / 60.0 * c.scale, 1e-5);
    // One step per 0.02 s of game time; the step clock trails game time by less than a step.
    EXPECT_NEAR(world->time().fixedTime - f0, p->fixedCount * 0.02, 1e-5);
    EXPECT_LT(world->time().time - world->time().fixedTime, 0.02 + 1e-6);
    EXPECT_GE(world->time().time - world->time().fixedTime, -1e-6);
    EXPECT_NEAR(p->fixedCount, game / 0.02, 1.0);
    EXPECT_EQ(p->updateCount, c.frames) << "update runs every frame, paused too";
    world->setTimeScale(1);
  }
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstFixedUpdate) {
  GameObject* g = world->create("g");
  g->add<Probe>()->label = "R";
  EXPECT_EQ(calls(), (Calls{"p:awake", "p:onEnable"})) << "awake and onEnable at once when added to a visible object";
  Probe::log.clear();
  world->step(0.05f);  // two physics steps in one frame
  EXPECT_EQ(calls(), (Calls{"R:start", "R:fixedUpdate", "R:fixedUpdate", "R:update", "R:lateUpdate"}));

  // Added to a hidden object: nothing until it is shown.
  GameObject* hidden = world->create("hidden");
  hidden->setActive(false);
  Probe::log.clear();
  Probe* p = hidden->add<Probe>();
  p->label = "Q";
  step();
  for (auto& l : calls()) EXPECT_EQ(l.rfind("Q:", 0), std::string::npos) << l;
  hidden->setActive(true);
  EXPECT_EQ(p->awoken(), true);
  // Added during an update: started next frame, before its first update.
  Probe::log.clear();
  step();
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "Q:start"), 1);
}

TEST_F(Lifecycle, TimedRemovalAfterADelay) {
  GameObject* g = world->create("g");
  ObjectRef ref(g);
  g->destroy(0.5f);
  stepSeconds(0.4);
  EXPECT_TRUE(ref);
  stepSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world->findAny("g"), nullptr);
  // Timed removal waits while paused.
  GameObject* k = world->create("k");
  ObjectRef kref(k);
  k->destroy(0.1f);
  world->setTimeScale(0);
  stepSeconds(1);
  EXPECT_TRUE(kref);
  world->setTimeScale(1);
  stepSeconds(0.2);
  EXPECT_FALSE(kref);
}

// A removed object reads as null through every field that held it or one of its components,
// whoever removed it and however deep it sat; references to what lives stay.
TEST_F(Lifecycle, FieldsLetGoOfRemovedObjects) {
  load({{"name", "Refs"},
        {"objects",
         {{{"name", "Holder"},
           {"components",
            {probe("h", {{"target", "Gone"}, {"objs", {"Gone", "Kept", "Gone/Child"}},
                         {"other", {{"object", "Gone/Child"}}}})}}},
          {{"name", "Kept"}},
          {{"name", "Gone"}, {"children", {{{"name", "Child"}, {"components", {probe("c")}}}}}}}}});
  auto* h = world->find("Holder")->get<Probe>();
  ASSERT_TRUE(h->target && h->other);
  GameObject* kept = world->find("Kept");
  h->target->destroy();
  step();
  EXPECT_EQ(h->target, nullptr);
  EXPECT_EQ(h->other, nullptr) << "a component on a removed child";
  EXPECT_EQ(h->objs, (std::vector<GameObject*>{nullptr, kept, nullptr}));
  // Removing the holder itself with a live reference is fine too.
  h->target = kept;
  world->find("Holder")->destroy();
  step();
  EXPECT_EQ(world->findAny("Holder"), nullptr);
}

TEST_F(Lifecycle, ExceptionsAreLoggedWithTheComponentAndTheFrameGoesOn) {
  for (std::string where : {"awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate"}) {
    SCOPED_TRACE(where);
    world->clear();
    LogCapture logs;
    load({{"objects",
           {{{"name", "Bad"}, {"components", {probe("B", {{"throwIn", where}, {"logFrames", true}})}}},
            {{"name", "Good"}, {"components", {probe("G", {{"logFrames", false}})}}}}}});
    Probe* good = world->find("Good")->get<Probe>();
    world->step(0.03f);
    step(2);
    EXPECT_GE(logs.count("Exception in CoreProbe on Bad (" + where + "): thrown in " + where), 1);
    EXPECT_EQ(good->updateCount, 3) << "other components keep running";
  }
}

}  // namespace
}  // namespace gp::test
