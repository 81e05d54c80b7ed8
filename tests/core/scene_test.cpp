// Finds, scene loading (survivors, duplicates, async progress, bad files refused whole),
// scene loads started from inside a frame, object references, and trace events.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/core/probe.h"

namespace gp::test {
namespace {
using json = nlohmann::json;

// Googletest builds a new fixture object for each test, but Probe::log is static and outlives it.
// CoreTest's constructor empties the log, so calls recorded by one test don't leak into the next.
class Scenes : public CoreTest {};

TEST_F(Scenes, FindsStayCorrectAfterRenameRetagAndDestroy) {
  // The tree pairs visible and hidden objects on purpose: a second, hidden A that only findAny can
  // reach once the first is gone, a hidden B that shares the enemy tag, and Inner, which is active
  // itself but sits under a hidden parent.
  load({{"objects",
         {{{"name", "A"}, {"tag", "enemy"}, {"children", {{{"name", "Kid"}, {"tag", "enemy"}}}}},
          {{"name", "A"}, {"active", false}},
          {{"name", "B"}, {"active", false}, {"tag", "enemy"}},
          {{"name", "Top"}, {"active", false}, {"children", {{{"name", "Inner"}}}}}}}});
  GameObject* a = world->find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(world->find("B"), nullptr) << "find sees visible objects only";
  EXPECT_NE(world->findAny("B"), nullptr);
  EXPECT_EQ(world->find("Inner"), nullptr) << "hidden through its parent";
  EXPECT_NE(world->findAny("Inner"), nullptr);
  EXPECT_EQ(world->find("A/Kid"), a->find("Kid"));
  // A and Kid count; B carries the tag too but is hidden.
  EXPECT_EQ(world->findAllWithTag("enemy").size(), 2u);

  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> holds;
  };
  GameObject* b = world->findAny("B");
  // The cases build on each other, so their order matters. Enemies go from two (A, Kid) to three
  // once B, now named C, is shown, then back to two (Kid, C) when A is retagged. After destroy, A
  // and its child drop out of find at once. After the frame, findAny("A") still succeeds because
  // it reaches the second, hidden A.
  const Case cases[] = {
      {"rename", [&] { b->setName("C"); }, [&] { return !world->findAny("B") && world->findAny("C") == b; }},
      {"show", [&] { b->setActive(true); }, [&] { return world->find("C") == b && world->findAllWithTag("enemy").size() == 3; }},
      {"retag", [&] { a->setTag("friend"); }, [&] { return world->findWithTag("friend") == a && world->findAllWithTag("enemy").size() == 2; }},
      {"destroy", [&] { a->destroy(); }, [&] { return !world->find("A") && !world->find("Kid") && !world->findWithTag("friend"); }},
      {"after the frame", [&] { step(); }, [&] { return !world->find("A") && world->findAny("A") && !world->findAny("Kid"); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

TEST_F(Scenes, LoadReplacesTheSceneKeepsSurvivorsAndDropsTheirDuplicates) {
  // The same JSON goes into both scenes, so the second load creates a rival Keeper whose
  // CoreSingle finds the instance taken and removes its own object in awake.
  json keeper = {{"name", "Keeper"}, {"components", {{{"type", "CoreSingle"}}, probe("K", {{"logFrames", false}})}}};
  load({{"name", "First"}, {"objects", {keeper, {{"name", "Local"}}}}}, 2);
  GameObject* original = world->find("Keeper");
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(Single::instance, original->get<Single>());
  EXPECT_EQ(world->scenes().currentIndex(), 2);
  EXPECT_EQ(world->scenes().currentName(), "First");
  step();

  Probe::log.clear();
  load({{"name", "Second"},
        {"objects", {keeper, {{"name", "New"}, {"components", {probe("N", {{"target", "Keeper"}, {"logFrames", false}})}}}}}},
       3);
  // The duplicate's removal waits for the end of a frame, so the counts below hold only after this
  // step.
  step();
  EXPECT_EQ(world->findAny("Local"), nullptr);
  EXPECT_NE(world->find("New"), nullptr);
  EXPECT_EQ(world->scenes().currentIndex(), 3);
  EXPECT_EQ(world->scenes().currentName(), "Second");
  int keepers = 0;
  for (GameObject* r : world->roots()) keepers += r->name() == "Keeper";
  EXPECT_EQ(keepers, 1) << "the duplicate removed itself";
  EXPECT_EQ(world->find("Keeper"), original);
  EXPECT_EQ(Single::instance, original->get<Single>());
  // Both probes are labelled K, so a count of two would mean the original was destroyed as well.
  EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "K:onDestroy"), 1) << "the duplicate's probe only";
  // One update for the step after each load; a Keeper rebuilt by the second load would show only
  // one.
  EXPECT_EQ(original->get<Probe>()->updateCount, 2) << "the survivor kept running";
  // A survivor keeps the index of the scene it was loaded with, even though the current index is
  // now 3.
  EXPECT_EQ(original->sceneIndex(), 2);
}

TEST_F(Scenes, ReferencesReachSurvivorsButNotTheSceneBeingReplaced) {
  // Kept's probe calls dontDestroyOnLoad in awake because of its survive field; Old has nothing to
  // keep it past the next load.
  load({{"objects", {{{"name", "Old"}}, {{"name", "Kept"}, {"components", {probe("k", {{"survive", true}})}}}}}}, 2);
  load({{"objects", {{{"name", "N"}, {"components", {probe("n", {{"target", "Kept"}})}}}}}}, 3);
  EXPECT_EQ(world->find("N")->get<Probe>()->target, world->find("Kept"));
  // Taken just before the refused load, so an equal count afterwards shows that it neither added M
  // nor removed N.
  size_t count = world->objectCount();
  EXPECT_THROW(load({{"objects", {{{"name", "M"}, {"components", {probe("m", {{"target", "N"}})}}}}}}, 4), SceneError)
      << "N goes away with its scene; a reference to it would dangle";
  EXPECT_EQ(world->objectCount(), count);
}

TEST_F(Scenes, AsyncLoadProgressesOverFramesAndIsTraced) {
  json second = {{"name", "Async"}, {"objects", {{{"name", "X"}}}}};
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  std::string file = (std::filesystem::temp_directory_path() / ("gp-async-" + std::to_string(::getpid()) + ".json")).string();
  std::ofstream(file) << second.dump();
  // The resolver returns this one file whatever index it is asked for, so the 5 checked later
  // comes from the request and not from the file. It captures the path by reference, so the string
  // must outlive the load.
  world->scenes().setSceneFileResolver([&](int) { return file; });
  load({{"name", "Start"}, {"objects", {{{"name", "Y"}}}}}, 2);
  ASSERT_TRUE(world->scenes().loadSceneAsync(5));
  EXPECT_FALSE(world->scenes().loadSceneAsync(6)) << "one load at a time";
  EXPECT_EQ(world->scenes().progress(), 0);
  std::vector<float> seen;
  int frames = 0;
  // The cap of 20 frames turns a load that never finishes into failed checks below instead of a
  // hung test.
  while (world->scenes().loading() && frames < 20) {
    EXPECT_NE(world->find("Y"), nullptr) << "the old scene runs until the switch";
    step();
    ++frames;
    seen.push_back(world->scenes().progress());
  }
  std::filesystem::remove(file);
  // At least two frames prove that the work was spread out and not done in the first step.
  EXPECT_GE(frames, 2);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1);
  EXPECT_EQ(world->find("Y"), nullptr);
  EXPECT_NE(world->find("X"), nullptr);
  EXPECT_EQ(world->scenes().currentIndex(), 5);
  auto scenes = eventsOf("scene");
  // One event is from the direct load of Start, the other from the asynchronous switch.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["index"], 5);
  EXPECT_EQ(scenes[1]["name"], "Async");
}

TEST_F(Scenes, BadSceneFilesAreRefusedWhole) {
  load({{"name", "Good"}, {"objects", {{{"name", "Stay"}, {"components", {probe("S", {{"logFrames", false}})}}}}}}, 2);
  struct Case {
    // The component goes into the bad scene as the second one on Q; place is the JSON path the
    // message must name, and what is the text after it.
    json component;
    std::string place, what;
  };
  // All the paths start alike because the faulty component sits at the same spot: P is objects[1],
  // Q its children[0], and the probe labelled ok takes components[0]. A fault in a field adds the
  // field's name, and one inside an array adds its index to the message. Names of 500 characters
  // are cut to 80 plus dots, so a file can't flood the error text.
  const Case cases[] = {
      {{{"type", "NoSuchType"}}, "objects[1].children[0].components[1]", "unknown component type \"NoSuchType\""},
      {probe("x", {{"nope", 1}}), "objects[1].children[0].components[1].fields.nope", "CoreProbe has no field \"nope\""},
      {probe("x", {{"i", "seven"}}), "objects[1].children[0].components[1].fields.i", "expected a number"},
      {probe("x", {{"i", 2.5}}), "objects[1].children[0].components[1].fields.i", "expected an integer"},
      {probe("x", {{"i", 3e10}}), "objects[1].children[0].components[1].fields.i", "out of range"},
      {probe("x", {{"v", {1, 2}}}), "objects[1].children[0].components[1].fields.v", "expected an array of 3 numbers"},
      {probe("x", {{"ints", {1, "a"}}}), "objects[1].children[0].components[1].fields.ints", "[1]: expected a number"},
      {probe("x", {{"target", "Nowhere"}}), "objects[1].children[0].components[1].fields.target", "no object at \"Nowhere\""},
      {probe("x", {{"other", "Plain"}}), "objects[1].children[0].components[1].fields.other", "object \"Plain\" has no CoreProbe"},
      {probe("x", {{"f", 1e39}}), "objects[1].children[0].components[1].fields.f",
       "1e+39 is out of range (scene numbers stay within 1e7 either side of 0)"},
      {probe("x", {{"v", {0, -3e8, 0}}}), "objects[1].children[0].components[1].fields.v",
       "-300000000.0 is out of range (scene numbers stay within 1e7 either side of 0)"},
      {{{"type", "TerrainCollider"}, {"fields", {{"resolution", 2}, {"heights", {0, 9e15, 0, 0}}}}},
       "objects[1].children[0].components[1].fields.heights", "[1]: 9e+15 is out of range (-10000 to 10000)"},
      {{{"type", std::string(500, 'T')}}, "objects[1].children[0].components[1]",
       "unknown component type \"" + std::string(80, 'T') + "...\""},
      {probe("x", {{std::string(500, 'f'), 1}}), "objects[1].children[0].components[1].fields." + std::string(80, 'f') + "...",
       "CoreProbe has no field \"" + std::string(80, 'f') + "...\""},
      {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "runway:inf:20"}}}},
       "objects[1].children[0].components[1].fields.mesh", "runway length \"inf\" is not a number from 1 to 20000"},
  };
  size_t count = world->objectCount();
  Probe::log.clear();
  for (const Case& c : cases) {
    // Valid parts come before the fault, so a loader that created objects while still checking
    // would leave Plain behind or run the ok probe's awake.
    json bad = {{"name", "Bad"},
                {"objects",
                 {{{"name", "Plain"}},
                  {{"name", "P"}, {"children", {{{"name", "Q"}, {"components", {probe("ok"), c.component}}}}}}}}};
    try {
      world->scenes().loadSceneFromJson(bad, 3, "bad.json");
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const SceneError& e) {
      // The whole text is compared, so a change to the wording or to the path format has to be
      // made in the table too.
      EXPECT_EQ(std::string(e.what()), "bad.json: " + c.place + ": " + c.what);
    }
    EXPECT_EQ(world->objectCount(), count);
    EXPECT_EQ(world->scenes().currentIndex(), 2);
    EXPECT_NE(world->find("Stay"), nullptr);
    EXPECT_EQ(world->findAny("Plain"), nullptr);
  }
  // This has to be checked before the next step, which lets Stay's own probe run and write to the
  // log.
  EXPECT_TRUE(Probe::log.empty()) << "no callback of a refused scene ran";
  step();
  EXPECT_EQ(world->find("Stay")->get<Probe>()->updateCount, 1);
  // Unreadable file: the scene stays too.
  world->scenes().setSceneFileResolver([](int) { return std::string("/nonexistent/x.json"); });
  EXPECT_THROW(world->scenes().loadScene(4), SceneError);
  EXPECT_NE(world->find("Stay"), nullptr);
}

// Loads the next scene from inside the frame: from update, a timed call and a sequence.
class Switcher : public Component {
  GP_COMPONENT(Switcher, Component)
 public:
  // Static because the component is created by the scene loader, which can set only registered
  // fields; the test fills this in before loading.
  static json next;
  std::string when;
  void update() override {
    if (when == "update") go();
  }
  void go() {
    world().scenes().loadSceneFromJson(next, 3, "next.json");
    // Touches the object after the load call has returned, which would read freed memory if the
    // load removed the old scene at once.
    name = gameObject().name();  // still alive until the frame ends
  }
  Routine later() {
    co_await NextFrame();
    go();
    // Leaves the sequence suspended, with work still to do, when the frame ends and its object is
    // removed.
    co_await NextFrame();
  }
  void start() override {
    // The call is made by name, so it depends on go being registered as an operation at the bottom
    // of the file.
    if (when == "invoke") invoke("go", 0);
    if (when == "routine") startRoutine(later());
  }
  std::string name;
};
json Switcher::next;

TEST_F(Scenes, LoadFromInsideAFrameSwitchesAtItsEnd) {
  Switcher::next = {{"name", "Next"}, {"objects", {{{"name", "Arrived"}}}}};
  for (std::string when : {"update", "invoke", "routine"}) {
    SCOPED_TRACE(when);
    world->clear();
    // The probe after the switcher on S, and the one on the later object Z, give the frame more
    // components to visit once the load has been requested.
    load({{"objects", {{{"name", "S"}, {"components", {{{"type", "CoreSwitcher"}, {"fields", {{"when", when}}}}, probe("after", {{"logFrames", false}})}}},
                       {{"name", "Z"}, {"components", {probe("z", {{"logFrames", false}})}}}}}},
         2);
    Probe* z = world->find("Z")->get<Probe>();
    // The routine needs a frame more than the other ways, so the loop allows up to four and stops
    // as soon as the index changes from 2 to 3.
    for (int i = 0; i < 4 && world->scenes().currentIndex() != 3; ++i) step();
    EXPECT_EQ(world->scenes().currentIndex(), 3);
    EXPECT_NE(world->find("Arrived"), nullptr);
    EXPECT_EQ(world->find("S"), nullptr);
    (void)z;
  }
}

TEST_F(Scenes, ObjectRefStopsResolvingAfterDestroy) {
  GameObject* g = world->create("g");
  ObjectRef ref(g), none;
  EXPECT_EQ(ref.get(), g);
  EXPECT_FALSE(none);
  g->destroy();
  EXPECT_FALSE(ref) << "at once";
  step();
  EXPECT_FALSE(ref);
  // If the new object lands in the old one's memory, a reference that compared only addresses
  // would come back to life and point at the wrong object.
  GameObject* reuse = world->create("reuse");  // may take the freed slot
  EXPECT_FALSE(ref);
  EXPECT_EQ(ObjectRef(reuse).get(), reuse);
}

TEST_F(Scenes, TraceEventsForActiveTimescaleAndScene) {
  load({{"name", "Traced"}, {"objects", {{{"name", "T"}}}}}, 4);
  GameObject* t = world->find("T");
  t->setActive(false);
  t->setActive(false);  // no change, no event
  t->setActive(true);
  world->setTimeScale(0.5f);
  world->setTimeScale(0.5f);
  world->setTimeScale(0);
  auto active = eventsOf("active");
  // Three calls but two events, as hiding a hidden object changes nothing; the time scale below
  // follows the same rule, with 0.5 set twice and then 0.
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]["object"], "T");
  EXPECT_EQ(active[0]["value"], false);
  EXPECT_EQ(active[1]["value"], true);
  auto ts = eventsOf("timescale");
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_EQ(ts[0]["value"], 0.5);
  EXPECT_EQ(ts[1]["value"], 0);
  auto sc = eventsOf("scene");
  ASSERT_EQ(sc.size(), 1u);
  EXPECT_EQ(sc[0]["index"], 4);
  EXPECT_EQ(sc[0]["name"], "Traced");
  for (auto& e : events) {
    EXPECT_TRUE(e.contains("t"));
    EXPECT_TRUE(e.contains("frame"));
  }
}

}  // namespace
}  // namespace gp::test

namespace gpcore = gp::test;
// Registration makes the type loadable from scene JSON as CoreSwitcher, with when as a settable
// field and go callable by name.
GP_REGISTER_NS(gpcore, Switcher, "CoreSwitcher") {
  c.field("when", &Switcher::when);
  c.op("go", &Switcher::go);
}
