// Render component data: the main camera, screen maths, particles, scene fields and quality.
#include "engine/render/components.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/fixture.h"

namespace gp {
namespace {

using nlohmann::json;

// Gives each test a world of its own and collects the log lines written meanwhile, so a test can
// count warnings without printing them.
class RenderComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogToStderr(false);
    // The text is copied into the list, since a string_view does not own what it points to. The
    // sink holds this object's address, so it has to be removed before the object goes away.
    sink = addLogSink([this](std::string_view l) { logs.emplace_back(l); });
  }
  void TearDown() override {
    removeLogSink(sink);
    setLogToStderr(true);
  }
  // Loads a scene with a single object made of the given components and returns that object.
  // json::array states the list outright, because nlohmann turns a braced list of pairs that start
  // with a text into an object.
  GameObject* objectWith(const std::string& name, const json& components) {
    f.load({{"name", "t"}, {"objects", json::array({{{"name", name}, {"components", components}}})}});
    return f.world->find(name);
  }
  test::Fixture f;
  std::vector<std::string> logs;
  int sink = 0;
};

TEST_F(RenderComponentsTest, MainCameraIsTheVisibleEnabledOneWithTheHighestDepth) {
  f.load(json::parse(R"({"name": "t", "objects": [
    {"name": "Low", "components": [{"type": "Camera", "fields": {"depth": 0}}]},
    {"name": "Top", "components": [{"type": "Camera", "fields": {"depth": 2}}]},
    {"name": "Rig", "children": [{"name": "Mid", "components": [{"type": "Camera", "fields": {"depth": 1}}]}]},
    {"name": "Off", "active": false, "components": [{"type": "Camera", "fields": {"depth": 9}}]}]})"));
  // Asks anew on each call, so each change below is followed by a fresh answer; no camera at all
  // reads "none".
  auto nameOfMain = [&] { return Camera::main(*f.world) ? Camera::main(*f.world)->gameObject().name() : std::string("none"); };
  EXPECT_EQ(nameOfMain(), "Top");
  // Mid, with depth 1, comes next. The camera on Off has depth 9 but does not win at any point, as
  // its object is not active.
  f.world->find("Top")->setActive(false);
  EXPECT_EQ(nameOfMain(), "Mid");
  // Switching off the component alone, on an object that stays active, takes the camera out as
  // well.
  f.world->find("Rig/Mid")->get<Camera>()->setEnabled(false);
  EXPECT_EQ(nameOfMain(), "Low");
  f.world->find("Rig/Mid")->get<Camera>()->setEnabled(true);
  f.world->find("Rig")->setActive(false);
  EXPECT_EQ(nameOfMain(), "Low") << "a hidden parent hides its camera";
  f.world->find("Low")->setActive(false);
  EXPECT_EQ(nameOfMain(), "none");
}

// Two cameras of one depth, as a mission's start camera and its chase camera: the later is drawn
// over the other, so it is the one the player looks through.
TEST_F(RenderComponentsTest, OfEqualDepthsTheCameraDrawnLastIsMain) {
  f.load(json::parse(R"({"name": "t", "objects": [
    {"name": "Start", "components": [{"type": "Camera"}]},
    {"name": "Chase", "components": [{"type": "Camera"}]}]})"));
  // Neither sets a depth, so both have the default and their order in the scene decides.
  EXPECT_EQ(Camera::main(*f.world)->gameObject().name(), "Chase");
  f.world->find("Chase")->setActive(false);
  EXPECT_EQ(Camera::main(*f.world)->gameObject().name(), "Start");
}

// The answer is remembered between changes: it must follow cameras added, moved, reordered by
// depth and destroyed after it was last asked, and keep the later in the world's order on a tie.
TEST_F(RenderComponentsTest, MainCameraFollowsTheWorldBetweenQuestions) {
  f.load(json::parse(R"({"name": "t", "objects": [
    {"name": "A", "components": [{"type": "Camera", "fields": {"depth": 1}}]},
    {"name": "B", "components": [{"type": "Camera", "fields": {"depth": 1}}]},
    {"name": "Hidden"},
    {"name": "Plain"},
    {"name": "Last", "components": [{"type": "Camera", "fields": {"depth": 1}}]}]})"));
  GameObject* hidden = f.world->find("Hidden");
  hidden->setActive(false);
  auto nameOfMain = [&] { return Camera::main(*f.world) ? Camera::main(*f.world)->gameObject().name() : std::string("none"); };
  EXPECT_EQ(nameOfMain(), "Last") << "a tie goes to the later in the world's order";
  // The depth is written straight to the field with no call that could announce it, so the
  // remembered answer has to notice by itself.
  f.world->find("B")->get<Camera>()->depth = 2;
  EXPECT_EQ(nameOfMain(), "B");
  f.world->find("Plain")->add<Camera>()->depth = 3;
  EXPECT_EQ(nameOfMain(), "Plain") << "a camera added since the last question";
  // Plain keeps its depth of 3, the highest here; only the hidden parent rules it out.
  f.world->find("Plain")->transform().setParent(&hidden->transform());
  EXPECT_EQ(nameOfMain(), "B") << "moved under a hidden parent";
  f.world->find("B")->destroy();
  // The destroyed object is gone after the step, so the question is put after it.
  f.step();
  EXPECT_EQ(nameOfMain(), "Last") << "a destroyed camera is gone";
  // A and Last are left at depth 1. As a child A comes after its parent in the world's order, and
  // so it wins the tie.
  f.world->find("A")->transform().setParent(&f.world->find("Last")->transform());
  EXPECT_EQ(nameOfMain(), "A") << "moved behind the other in the world's order";
}

TEST_F(RenderComponentsTest, ScreenPointsAndWorldDirectionsAgree) {
  GameObject* g = objectWith("Eye", json::parse(R"([{"type": "Camera", "fields": {"fieldOfView": 60}}])"));
  auto* cam = g->get<Camera>();
  g->transform().setPosition({0, 5, 0});

  EXPECT_LT(glm::distance(cam->screenToWorldDirection({640, 360}), Vec3(0, 0, 1)), 1e-5f);
  // A point straight ahead at the camera's own height falls on the centre, (640, 360) on the 1280
  // by 720 screen the fixture starts with.
  EXPECT_LT(glm::distance(cam->worldToScreen({0, 5, 10}), Vec2(640, 360)), 1e-3f);
  // The top edge is half the vertical field of view above forward.
  EXPECT_NEAR(angleBetween(cam->screenToWorldDirection({640, 720}), kForward), 30, 1e-3);
  EXPECT_GT(cam->screenToWorldDirection({640, 720}).y, 0) << "origin lower left: higher pixels look up";
  EXPECT_GT(cam->screenToWorldDirection({1280, 360}).x, 0);

  g->transform().setEulerAngles({0, 90, 0});  // looking along +x
  // Both the size and the shape of the screen change after the camera was used, so neither may be
  // remembered from before.
  f.input.setScreenSize(800, 600);
  // There and back: a pixel gives a direction, a point 37 units along it is projected, and the
  // same pixel must return. The distance does not matter, as all points on one ray share a pixel.
  for (Vec2 px : {Vec2(400, 300), Vec2(10, 590), Vec2(799, 1), Vec2(123, 456)}) {
    SCOPED_TRACE(testing::Message() << px.x << "," << px.y);
    Vec3 p = g->transform().position() + cam->screenToWorldDirection(px) * 37.f;
    EXPECT_LT(glm::distance(cam->worldToScreen(p), px), 1e-2f);
  }
  // The camera at x 0 looks along +x, so this point is right behind it. Plain perspective division
  // would put it in the middle of the screen.
  Vec2 behind = cam->worldToScreen({-10, 5, 0});
  EXPECT_FALSE(behind.x >= 0 && behind.x <= 800 && behind.y >= 0 && behind.y <= 600) << "behind is off screen";
}

// Wraps the fields in the one-component list that objectWith takes.
json particles(const std::string& fields) {
  return json::array({{{"type", "ParticleSystem"}, {"fields", json::parse(fields)}}});
}

TEST_F(RenderComponentsTest, ParticlesAreDeterministicPerSeed) {
  f.load(json::parse(R"({"name": "t", "objects": [
    {"name": "A", "components": [{"type": "ParticleSystem", "fields": {"kind": "explosion", "rate": 40, "seed": 7}}]},
    {"name": "B", "components": [{"type": "ParticleSystem", "fields": {"kind": "explosion", "rate": 40, "seed": 7}}]},
    {"name": "C", "components": [{"type": "ParticleSystem", "fields": {"kind": "explosion", "rate": 40, "seed": 8}}]}]})"));
  f.step(45);
  auto list = [&](const char* n) { return f.world->find(n)->get<ParticleSystem>()->particles(); };
  // Compares the values exactly, with no tolerance, since equal seeds must give equal numbers. The
  // sizes are compared first, so the loop cannot read past the shorter list.
  auto same = [](const std::vector<ParticleSystem::Particle>& a, const std::vector<ParticleSystem::Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].lifetime != b[i].lifetime) return false;
    return true;
  };
  // Two empty lists would count as the same, so there has to be something to compare.
  ASSERT_FALSE(list("A").empty());
  EXPECT_TRUE(same(list("A"), list("B")));
  EXPECT_FALSE(same(list("A"), list("C")));
}

TEST_F(RenderComponentsTest, BurstRateAndLifetimeDecideTheCount) {
  struct Case {
    const char* fields;
    int afterFirstFrame;   // alive after the first frame (the burst plus that frame's rate)
    int afterOneSecond;    // alive after 1 s more
    bool playingAfter;
  };
  // The rate is per second and a frame is 1/60 s. At 30 a frame earns half a particle, so none
  // appears in the first one; at 60 it earns one, which with the burst of 5 makes 6. A lifetime of
  // 0.5 has emptied the list a second later while the looping system still plays.
  const Case cases[] = {
      {R"({"kind": "splash", "burst": 25, "rate": 0, "lifetime": 3})", 25, 25, true},
      {R"({"kind": "smoke", "burst": 0, "rate": 30, "lifetime": 5})", 0, 30, true},
      {R"({"kind": "streaks", "burst": 10, "rate": 0, "lifetime": 0.5})", 10, 0, true},
      {R"({"kind": "air", "burst": 5, "rate": 60, "lifetime": 0.25, "loop": false})", 6, 0, false},
      {R"({"kind": "explosion", "burst": 10, "playOnAwake": false})", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    GameObject* g = objectWith("Fx", particles(c.fields));
    auto* ps = g->get<ParticleSystem>();
    f.step();
    EXPECT_EQ(int(ps->particles().size()), c.afterFirstFrame);
    f.step(60);
    // One particle either way is allowed, as the fractions added up frame by frame may round
    // across a whole number.
    EXPECT_NEAR(int(ps->particles().size()), c.afterOneSecond, 1);
    EXPECT_EQ(ps->isPlaying(), c.playingAfter);
  }
  GameObject* g = objectWith("Fx", particles(R"({"kind": "smoke", "rate": 0, "playOnAwake": false})"));
  auto* ps = g->get<ParticleSystem>();
  ps->emit(3);
  EXPECT_EQ(ps->particles().size(), 3u) << "emit works while stopped";
  // A negative count has to be harmless. Asking for twice the limit on top of the 3 already there
  // then fills the list exactly to the limit.
  ps->emit(-4);
  ps->emit(int(ParticleSystem::kMaxParticles) * 2);
  EXPECT_EQ(ps->particles().size(), ParticleSystem::kMaxParticles) << "capped";
  // The stop arrives by name as a message, the way other objects may send it.
  g->sendMessage("stop");
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderComponentsTest, SceneFieldsReachEveryMemberAndBadKindsAreRefused) {
  GameObject* g = objectWith("Look", json::parse(R"([
    {"type": "Environment", "fields": {"skyTop": [0.1, 0.2, 0.3], "fogStart": 100, "fogEnd": 900,
                                       "sunDirection": [0, -1, 0], "ambient": [0.5, 0.5, 0.5, 1]}},
    {"type": "MeshRenderer", "fields": {"mesh": "runway", "color": [1, 0, 0, 1], "castShadow": true, "water": true}},
    {"type": "SpriteRenderer", "fields": {"sprite": "cloud", "size": [4, 2]}},
    {"type": "Light", "fields": {"intensity": 0.5}},
    {"type": "Camera", "fields": {"viewport": [0, 0, 0.5, 1], "clearSky": false, "nearClip": 1}}])"));
  auto& env = g->get<Environment>()->settings;
  // Three numbers in the scene make a colour with alpha 1, while the ambient above gives all four.
  EXPECT_EQ(env.skyTop, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(env.fogStart, 100);
  EXPECT_EQ(env.fogEnd, 900);
  EXPECT_EQ(env.sunDirection, Vec3(0, -1, 0));
  EXPECT_EQ(env.skyHorizon, RenderSettings().skyHorizon) << "unset fields keep their defaults";
  EXPECT_EQ(g->get<MeshRenderer>()->mesh, "runway");
  EXPECT_EQ(g->get<MeshRenderer>()->color, Color(1, 0, 0, 1));
  EXPECT_TRUE(g->get<MeshRenderer>()->water);
  EXPECT_EQ(g->get<SpriteRenderer>()->size, Vec2(4, 2));
  EXPECT_EQ(g->get<Light>()->intensity, 0.5f);
  EXPECT_EQ(g->get<Camera>()->viewport, Vec4(0, 0, 0.5f, 1));
  EXPECT_FALSE(g->get<Camera>()->clearSky);
  // The argument has to be a float, hence the f: the message carries its value to the camera's
  // method.
  g->sendMessage("setFieldOfView", 40.f);
  EXPECT_EQ(g->get<Camera>()->fieldOfView, 40);

  // An unknown kind makes the loading itself throw, so reaching the line after it means that the
  // scene was accepted.
  try {
    objectWith("Fx", particles(R"({"kind": "fire"})"));
    ADD_FAILURE() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("\"fire\" is not a particle kind"), std::string::npos) << e.what();
  }
}

TEST_F(RenderComponentsTest, QualityLevelIsClampedAndTracedAsACall) {
  struct Case {
    int asked, level;
  };
  // Six levels run from 0 to 5: -1 is raised to 0 and 9 lowered to 5, while the ends themselves
  // pass unchanged.
  const Case cases[] = {{3, 3}, {0, 0}, {5, 5}, {-1, 0}, {9, 5}};
  EXPECT_EQ(QualitySettings::count(), 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Events and log lines are emptied for each case, so the counts below belong to one call.
    f.events.clear();
    logs.clear();
    QualitySettings::setLevel(*f.world, c.asked);
    EXPECT_EQ(QualitySettings::level(*f.world), c.level);
    auto calls = f.eventsOf("call");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["service"], "render");
    EXPECT_EQ(calls[0]["operation"], "setQualityLevel");
    // The trace holds the level that was asked for, so 9 stays 9 there although the level becomes
    // 5.
    EXPECT_EQ(calls[0]["value"], c.asked);
    // One line is logged when the level had to be clamped and none when it was in range.
    EXPECT_EQ(logs.size(), c.asked == c.level ? 0u : 1u);
  }
}

}  // namespace
}  // namespace gp
