// Animation clips from scene data: direction and stopping, play alone, events, active, colour,
// clips from the asset folder, and the Animator on top.
#include "engine/anim/animation.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "tests/settings/temp_dir.h"
#include "tests/support/fixture.h"

namespace gp {

// Counts the operations that clip events call.
class AnimTestProbe : public Component {
  GP_COMPONENT(AnimTestProbe, Component)
 public:
  int halves = 0;
  // Arguments in the order of the calls, so a test can check the order of events as well as their
  // number.
  std::vector<int> marks;
  void onHalf() { ++halves; }
  void mark(int n) { marks.push_back(n); }
};

// Clip events name their operation as text, so only what is registered here can be called. "mark"
// receives the "arg" of the event.
GP_REGISTER(AnimTestProbe) {
  c.op("onHalf", &AnimTestProbe::onHalf);
  c.op("mark", &AnimTestProbe::mark);
}

namespace {

using nlohmann::json;

// x goes 0 → 100 over one second; the child "Lamp" is hidden between 0.4 and 0.6.
json slideClip() {
  // Active keys are steps, not ramps: the lamp keeps a value until the next key, so it is still
  // shown at 0.3 s and hidden at 0.5 s. The event at 0.5 s calls onHalf on the probe.
  return json::parse(R"({"name": "slide", "length": 1.0,
    "curves": [{"property": "position.x", "keys": [[0, 0], [1, 100]]},
               {"path": "Lamp", "property": "active", "keys": [[0, 1], [0.4, 0], [0.6, 1]]}],
    "events": [{"time": 0.5, "op": "onHalf"}]})");
}
json spinClip() {
  // No length is given, so the clip lasts until its last key at 2 s, turning 45 degrees per
  // second.
  return json::parse(R"({"name": "spin",
    "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]}]})");
}
// An object "Panel" with an Animation (these fields) and a probe, and a child "Lamp".
json panelScene(json animFields, json lampComponents = json::array()) {
  json scene = json::parse(R"({"name": "t", "objects": [{"name": "Panel",
    "components": [{"type": "Animation"}, {"type": "AnimTestProbe"}],
    "children": [{"name": "Lamp"}, {"name": "Glow"}]}]})");
  // The fields go to the component at index 0, so the Animation has to stay first in the list
  // above. Both children get the same components.
  scene["objects"][0]["components"][0]["fields"] = animFields;
  for (auto& child : scene["objects"][0]["children"]) child["components"] = lampComponents;
  return scene;
}

// Loads one panel per test and keeps pointers into that scene, along with the log lines. Another
// load replaces the objects, so the pointers hold only until then.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logSink = addLogSink([this](std::string_view l) { logs.emplace_back(l); });
    // Some tests provoke warnings on purpose; they are read from `logs` and kept out of the test
    // output.
    setLogToStderr(false);
  }
  void TearDown() override {
    removeLogSink(logSink);
    setLogToStderr(true);
  }
  // One object "Panel" with an Animation holding `clips`, a probe, and a child "Lamp".
  void loadPanel(json clips, json extra = json::object()) {
    json fields = extra;
    // Set after the copy of `extra`, so `clips` wins if both name it.
    fields["clips"] = clips;
    f.load(panelScene(fields));
    panel = f.world->find("Panel");
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(panel, nullptr);
    anim = panel->get<Animation>();
    probe = panel->get<AnimTestProbe>();
    lamp = panel->find("Lamp");
    f.step();
  }
  float x() const { return panel->transform().localPosition().x; }

  test::Fixture f;
  GameObject* panel = nullptr;
  GameObject* lamp = nullptr;
  Animation* anim = nullptr;
  AnimTestProbe* probe = nullptr;
  std::vector<std::string> logs;
  int logSink = 0;
};

// Every case reuses the same state: 30 frames are half a second, so x is 50 at normal speed and
// already 100 at double speed. The 60 frames after that run past the end, where x must be exactly
// the last key's value.
TEST_F(AnimationTest, RunsEitherWayAndStopsAtTheEndWithTheLastKeyApplied) {
  struct Case {
    const char* name;
    float speed;
    bool fromEnd;      // time set to the length before play
    float midX;        // after half a second
    float finalX;
    float finalTime;
  };
  const Case cases[] = {
      {"forward", 1, false, 50, 100, 1},
      {"backward from the end", -1, true, 50, 0, 0},
      {"backward, time not set, starts at the end", -1, false, 50, 0, 0},
      {"double speed", 2, false, 100, 100, 1},
  };
  loadPanel({slideClip()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimState* st = anim->state("slide");
    ASSERT_NE(st, nullptr);
    EXPECT_FLOAT_EQ(st->length, 1);
    st->speed = c.speed;
    // Where this is skipped, time is 0 from the stop() of the case before; playing backwards from
    // 0 must then start at the end.
    if (c.fromEnd) st->time = st->length;
    ASSERT_TRUE(anim->play("slide"));
    f.step(30);
    EXPECT_NEAR(x(), c.midX, 1.0);
    f.step(60);
    EXPECT_FALSE(anim->isPlaying("slide"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(x(), c.finalX);
    EXPECT_FLOAT_EQ(st->time, c.finalTime);
    // Besides the check, this rewinds the state for the next case, which would otherwise begin
    // where this one finished.
    anim->stop();
    EXPECT_FLOAT_EQ(st->time, 0) << "stop rewinds";
  }
}

// Starting one clip stops and rewinds the other, but leaves the object where the stopped clip had
// moved it.
TEST_F(AnimationTest, PlayAloneStopsTheOthersAndUnknownClipsAreRefused) {
  loadPanel({slideClip(), spinClip()});
  EXPECT_FLOAT_EQ(anim->state("spin")->length, 2) << "length defaults to the last key";
  ASSERT_TRUE(anim->play("slide"));
  f.step(12);
  EXPECT_TRUE(anim->isPlaying("slide"));
  ASSERT_TRUE(anim->play("spin"));
  EXPECT_FALSE(anim->isPlaying("slide"));
  EXPECT_FLOAT_EQ(anim->state("slide")->time, 0);
  EXPECT_TRUE(anim->isPlaying("spin"));
  // After 12 frames, or 0.2 s, x is about 20; it is read back here because only its staying the
  // same matters.
  float xWhenStopped = x();
  f.step(60);
  EXPECT_FLOAT_EQ(x(), xWhenStopped) << "a stopped clip no longer moves its object";
  // 60 frames are 1 s of the 2 s turn, so half of the 90 degrees.
  EXPECT_NEAR(panel->transform().localEulerAngles().y, 45, 1.0);

  EXPECT_FALSE(anim->play("fly"));
  EXPECT_TRUE(anim->isPlaying("spin")) << "a refused play changes nothing";
  EXPECT_EQ(anim->state("fly"), nullptr);
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back(), "Animation on \"Panel\" has no clip \"fly\"");
}

// The probe's count is never reset, so the expected totals run on: 1 after the forward run, 2
// after the backward one, and 5 after three more crossings in the loop.
TEST_F(AnimationTest, EventsFireOnceEachTimeTheyAreCrossed) {
  json looped = slideClip();
  looped["name"] = "loop";
  looped["loop"] = true;
  json marks = json::parse(R"({"name": "marks", "length": 1,
    "events": [{"time": 0, "op": "mark", "arg": 0}, {"time": 1, "op": "mark", "arg": 1}]})");
  loadPanel({slideClip(), looped, marks});

  anim->play("slide");
  // 1.5 s for a clip of 1 s: the clip has ended well before, and the event must not fire again
  // afterwards.
  f.step(90);
  EXPECT_EQ(probe->halves, 1) << "forward";
  anim->state("slide")->speed = -1;
  anim->state("slide")->time = 1;
  anim->play("slide");
  f.step(90);
  EXPECT_EQ(probe->halves, 2) << "backward";

  anim->play("loop");
  f.step(160);  // 2.67 s: three crossings of 0.5
  EXPECT_EQ(probe->halves, 5) << "looping";
  EXPECT_TRUE(anim->isPlaying("loop"));
  // 160 frames are 2.667 s; two full laps of 1 s leave 0.667.
  EXPECT_NEAR(anim->state("loop")->time, 0.667, 0.02);

  // These events sit on the first and last instants of the clip, where a check for passing
  // strictly between two times would miss them.
  anim->play("marks");
  f.step(90);
  EXPECT_EQ(probe->marks, (std::vector<int>{0, 1})) << "events at both ends, in order, with their argument";
  // Time stands at 1 after the forward run, so playing at -1 begins on the end's event and calls 1
  // before 0.
  anim->state("marks")->speed = -1;
  anim->play("marks");
  f.step(90);
  EXPECT_EQ(probe->marks, (std::vector<int>{0, 1, 1, 0})) << "backwards: the end's event first";
}

// Checks the lamp on both sides of the 0.4 s key and after the 0.6 s key, then the trace of its
// switches.
TEST_F(AnimationTest, ActiveKeysHideAndShowAChild) {
  loadPanel({slideClip()});
  anim->play("slide");
  f.step(18);  // 0.3 s
  EXPECT_TRUE(lamp->activeSelf());
  f.step(12);  // 0.5 s
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_FALSE(lamp->activeInHierarchy());
  f.step(60);
  EXPECT_TRUE(lamp->activeSelf());
  // The trace holds changes only: the first key says shown while the lamp is already shown, so it
  // adds no entry.
  std::vector<bool> lampTrace;
  for (auto& e : f.eventsOf("active"))
    if (e["object"] == "Lamp") lampTrace.push_back(e["value"].get<bool>());
  EXPECT_EQ(lampTrace, (std::vector<bool>{false, true})) << "each change traced once";
}

// A colour key of three numbers means alpha 1. Halfway from red to half-transparent blue gives r
// and b of 0.5 and an alpha of 0.75, midway between 1 and 0.5.
TEST_F(AnimationTest, ColourAndAlphaKeysSetTheGraphicsColour) {
  json fade = json::parse(R"({"name": "fade", "curves": [
    {"path": "Lamp", "property": "color", "keys": [[0, [1, 0, 0]], [1, [0, 0, 1, 0.5]]]},
    {"path": "Glow", "property": "alpha", "keys": [[0, 1], [1, 0]]}]})");
  for (const char* type : {"Image", "SpriteRenderer"}) {
    SCOPED_TRACE(type);
    json fields = {{"clips", json::array({fade})}, {"clip", "fade"}, {"playAutomatically", true}};
    f.load(panelScene(fields, json::array({{{"type", type}}})));
    GameObject* p = f.world->find("Panel");
    ASSERT_NE(p, nullptr);
    // Image inherits its colour from Graphic while SpriteRenderer has a colour of its own, so the
    // component is cast to whichever it is.
    auto colourOf = [&](const char* child) {
      Component* c = p->find(child)->getByName(type);
      if (auto* g = dynamic_cast<Graphic*>(c)) return g->color;
      return dynamic_cast<SpriteRenderer*>(c)->color;
    };
    f.step(31);  // playAutomatically starts it on the first frame; 0.5 s later
    Color mid = colourOf("Lamp");
    EXPECT_NEAR(mid.r, 0.5, 0.02);
    EXPECT_NEAR(mid.b, 0.5, 0.02);
    EXPECT_NEAR(mid.a, 0.75, 0.02);
    f.step(60);
    EXPECT_EQ(colourOf("Lamp"), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(colourOf("Glow"), Color(1, 1, 1, 0)) << "alpha keeps the rgb";
  }
}

// Clips given as plain names are read from anims/<name>.json. One that is not there is logged and
// left out, and the scene still loads.
TEST_F(AnimationTest, ClipsComeFromTheAssetFolderByName) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("anims"));
  std::filesystem::create_directories(dir.file("scenes"));
  json file = spinClip();
  // Without a name inside the file, the clip can only be known as "turn" through its file name.
  file.erase("name");
  std::ofstream(dir.file("anims/turn.json")) << file.dump();
  std::string saved = assetDir();
  setAssetDir(dir.path);
  loadPanel({"turn", "missing"});
  // The asset folder is shared by the whole program, so it is put back straight after the load;
  // the clip must have been read by then.
  setAssetDir(saved);
  EXPECT_TRUE(anim->has("turn"));
  EXPECT_FALSE(anim->has("missing"));
  bool logged = false;
  for (auto& l : logs) logged |= l.find("clip \"missing\" not loaded") != std::string::npos;
  EXPECT_TRUE(logged);
  anim->play("turn");
  // 2.5 s runs past the 2 s clip, so the angle is the last key's full 90 degrees.
  f.step(150);
  EXPECT_NEAR(panel->transform().localEulerAngles().y, 90, 0.01);
}

// Unlike a missing clip file, a malformed inline clip stops the load with a SceneError. Its text
// must state what is wrong and name the "clips" field, so a scene author can find the place.
TEST_F(AnimationTest, BadInlineClipsAreRefusedWithThePlace) {
  struct Case {
    json clip;
    const char* message;
  };
  const Case cases[] = {
      {json::parse(R"({"name": "a", "curves": [{"property": "colour", "keys": [[0, 1]]}]})"), "\"colour\" is not one of"},
      {json::parse(R"({"name": "a", "curves": [{"property": "position", "keys": [[0, 1]]}]})"),
       "keys[0]: expected [x, y, z]"},
      {json::parse(R"({"name": "a", "curves": [{"property": "alpha", "keys": [[1, 1], [0.5, 0]]}]})"),
       "must not decrease"},
      {json::parse(R"({"name": "a", "events": [{"time": 0.5}]})"), "expected the name of an operation"},
      {json(42), "expected a clip name or a clip object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      f.load(panelScene({{"clips", json::array({c.clip})}}));
      // Reached only if no exception came; it marks the test as failed but lets the remaining
      // cases run.
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("clips"), std::string::npos) << e.what();
    }
  }
}

// The Animator's states are the names of the clips on the Animation beside it, so a trigger both
// changes the state and plays the clip.
TEST_F(AnimationTest, AnimatorStatesAreClipsOfTheAnimationBesideIt) {
  json scene = panelScene({{"clips", json::array({slideClip(), spinClip()})}});
  scene["objects"][0]["components"].push_back({{"type", "Animator"}});
  f.load(scene);
  GameObject* door = f.world->find("Panel");
  auto* animator = door->get<Animator>();
  auto* animation = door->get<Animation>();
  ASSERT_TRUE(animator && animation);
  animator->setTrigger("spin");
  EXPECT_EQ(animator->currentState(), "spin");
  EXPECT_TRUE(animation->isPlaying("spin"));
  animator->setTrigger("nothing");
  EXPECT_EQ(animator->currentState(), "spin") << "an unknown trigger leaves the state";
  EXPECT_TRUE(animation->isPlaying("spin"));
  // A "play" message to the object moves the Animator's state too, and the spinning clip stops
  // because clips play alone.
  door->sendMessage("play", std::string("slide"));
  EXPECT_EQ(animator->currentState(), "slide");
  EXPECT_FALSE(animation->isPlaying("spin"));

  // A bool that was never set reads as false, and setting "lit" must not change "open".
  EXPECT_FALSE(animator->getBool("open"));
  animator->setBool("open", true);
  animator->setBool("lit", false);
  EXPECT_TRUE(animator->getBool("open"));
  animator->setBool("open", false);
  EXPECT_FALSE(animator->getBool("open"));

  // While switched off, the Animator keeps its last state, "slide", even though "spin" is a known
  // clip.
  animator->enabledAnimator = false;
  animator->setTrigger("spin");
  EXPECT_EQ(animator->currentState(), "slide") << "a switched-off animator ignores triggers";
}

}  // namespace
}  // namespace gp
