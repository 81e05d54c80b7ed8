// The class registry: scene fields of every kind (templates with overrides, relative and
// absolute references), operations by name with converted arguments, inheritance, class-wide
// resets, and named messages (send, broadcast, nobody listening, exceptions).
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "tests/core/probe.h"

namespace gp::test {
namespace {
namespace fs = std::filesystem;

// An asset folder of its own holding templates; the previous folder comes back afterwards.
class Registry_ : public CoreTest {
 protected:
  // The folder name joins the process id and the running test's name, so neither two test
  // processes nor two tests of this suite write into one folder. It has to exist and be set as the
  // asset folder before a test body loads or spawns a template.
  Registry_() {
    dir = fs::temp_directory_path() / ("gp-core-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    setAssetDir(dir.string());
  }
  // This runs before the base destructors, so the world the test used still exists while its asset
  // folder is deleted. The engine is pointed elsewhere first, so it is not left set to a folder
  // that is gone.
  ~Registry_() override {
    setAssetDir("");
    fs::remove_all(dir);
  }
  void writeTemplate(const std::string& name, const nlohmann::json& j) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // load on the next one reads a complete file.
    std::ofstream(dir / "templates" / (name + ".json")) << j.dump(1);
  }
  fs::path dir;
};

TEST_F(Registry_, SceneFieldsOfEveryKind) {
  // Target carries two probes so that the reference with index 1 has something to choose between.
  // Holder names Target, an earlier object, and its own child Kid, which is declared after the
  // components that refer to it, so references have to resolve once the objects exist.
  load({{"objects",
         {{{"name", "Target"}, {"components", {probe("T1"), probe("T2")}}},
          {{"name", "Holder"},
           {"components",
            {probe("H", {{"i", 7},
                         {"f", 2.5},
                         {"b", true},
                         {"s", "text"},
                         {"v", {1, 2, 3}},
                         {"q", {0, 90, 0}},
                         {"ints", {4, 5, 6}},
                         {"objs", {"Target", "Holder/Kid", "Target"}},
                         {"target", "Holder/Kid"},
                         {"other", {{"object", "Target"}, {"index", 1}}}})}},
           {"children", {{{"name", "Kid"}}}}}}}});
  Probe* p = world->find("Holder")->get<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->i, 7);
  EXPECT_FLOAT_EQ(p->f, 2.5f);
  EXPECT_TRUE(p->b);
  EXPECT_EQ(p->s, "text");
  EXPECT_EQ(p->v, Vec3(1, 2, 3));
  // The scene gives the rotation as three Euler angles in degrees, not as four quaternion numbers.
  // A yaw of 90 turns forward (0,0,1) into (1,0,0), hence x close to 1.
  EXPECT_NEAR((p->q * kForward).x, 1, 1e-5);
  EXPECT_EQ(p->ints, (std::vector<int>{4, 5, 6}));
  GameObject* kid = world->find("Holder/Kid");
  // Lists of references keep their order and their duplicates: Target appears first and last.
  EXPECT_EQ(p->objs, (std::vector<GameObject*>{world->find("Target"), kid, world->find("Target")}));
  EXPECT_EQ(p->target, kid);
  ASSERT_NE(p->other, nullptr);
  // Indexes count from 0 among the probes on the object, so 1 is the second, labelled T2.
  EXPECT_EQ(p->other->label, "T2");
}

TEST_F(Registry_, TemplatesWithOverridesAndRelativeReferences) {
  // A plain path such as Kid is looked up from the object that holds the reference, while the
  // leading slash in /Anchor starts at the top of the scene. Anchor is not part of the template,
  // so that reference resolves only where the scene supplies it.
  writeTemplate("probe_t",
                {{"name", "T"},
                 {"components", {probe("T", {{"i", 1}, {"target", "Kid"}, {"objs", {"Kid"}}})}},
                 {"children", {{{"name", "Kid"}, {"components", {probe("K", {{"target", "/Anchor"}})}}}}}});
  // Two copies of one template, one overridden and one not, show that an override stays with its
  // own copy. A list override replaces the template's list, so T1 ends with the four entries given
  // here and not with five.
  load({{"objects",
         {{{"name", "Anchor"}},
          {{"template", "probe_t"},
           {"name", "T1"},
           {"position", {1, 2, 3}},
           {"override",
            {{"", {{"components", {{"CoreProbe", {{"i", 5}, {"objs", {"Kid", "Kid", ".", "/Anchor"}}}}}}}},
             {"Kid", {{"active", false}}}}}},
          {{"template", "probe_t"}, {"name", "T2"}}}}});
  GameObject* t1 = world->find("T1");
  GameObject* t2 = world->find("T2");
  ASSERT_TRUE(t1 && t2);
  Probe* p1 = t1->get<Probe>();
  Probe* p2 = t2->get<Probe>();
  EXPECT_EQ(p1->i, 5) << "override wins";
  EXPECT_EQ(p2->i, 1);
  EXPECT_EQ(t1->transform().position(), Vec3(1, 2, 3));
  GameObject* kid1 = t1->find("Kid");
  ASSERT_NE(kid1, nullptr);
  EXPECT_FALSE(kid1->activeSelf());
  EXPECT_TRUE(t2->find("Kid")->activeSelf());
  // The override leaves this field alone, so the template's value stands. Both copies contain a
  // Kid, and a search by bare name through the whole scene could return the wrong one.
  EXPECT_EQ(p1->target, kid1) << "relative to its own copy";
  EXPECT_EQ(p2->target, t2->find("Kid"));
  // The dot stands for the object holding the reference, here t1 itself.
  EXPECT_EQ(p1->objs, (std::vector<GameObject*>{kid1, kid1, t1, world->find("Anchor")}));
  EXPECT_EQ(p2->objs, (std::vector<GameObject*>{t2->find("Kid")}));
  EXPECT_EQ(kid1->get<Probe>()->target, world->find("Anchor"));

  // Spawn places the template at run time at a world pose, also under a parent.
  GameObject* parent = world->create("parent");
  parent->transform().setPosition({10, 0, 0});
  // The position is in world space although a parent is given: with the parent at x 10, the
  // spawned object has to get a local x of -9 to stand at x 1.
  GameObject* s = world->spawn("probe_t", {1, 1, 1}, quatFromEuler({0, 90, 0}), parent);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->parent(), parent);
  EXPECT_NEAR(glm::distance(s->transform().position(), Vec3(1, 1, 1)), 0, 1e-5);
  EXPECT_EQ(s->get<Probe>()->target, s->find("Kid"));
  // An unknown template gives null instead of an exception, so callers have to check the result.
  EXPECT_EQ(world->spawn("no_such_template", {}, {1, 0, 0, 0}), nullptr);
}

TEST_F(Registry_, OperationsByNameWithConvertedArguments) {
  GameObject* g = world->create("g");
  ProbeChild* p = g->add<ProbeChild>();
  struct Case {
    const char* op;
    Arg arg;
    std::function<bool()> check;
  };
  // The cases share one component and run in order. A float given to an int operation loses its
  // fraction, so 2.7 becomes 2 where rounding would give 3, and true becomes 1. The takeBool case
  // with 0 follows the one with 1, because the flag starts out false and would otherwise pass
  // without a call.
  const Case cases[] = {
      {"takeInt", 3, [&] { return p->i == 3; }},
      {"takeInt", 2.7f, [&] { return p->i == 2; }},
      {"takeInt", true, [&] { return p->i == 1; }},
      {"takeFloat", 2, [&] { return p->f == 2.0f; }},
      {"takeFloat", 0.25f, [&] { return p->f == 0.25f; }},
      {"takeBool", 1, [&] { return p->b; }},
      {"takeBool", 0, [&] { return !p->b; }},
      {"takeStr", std::string("x"), [&] { return p->s == "x"; }},
      {"ping", {}, [&] { return p->pings == 1; }},
      {"bump", {}, [&] { return p->extra == 1; }},  // its own op beside the inherited ones
  };
  for (const Case& c : cases) {
    // The result of call tells whether the operation was found; what it did is checked separately
    // below.
    EXPECT_TRUE(p->call(c.op, c.arg)) << c.op;
    EXPECT_TRUE(c.check()) << c.op;
  }
  EXPECT_FALSE(p->call("noSuchOp"));
  EXPECT_FALSE(g->add<Probe>()->call("bump")) << "the base class does not see the subclass's op";
  // Inherited fields load from a scene.
  load({{"objects", {{{"name", "c"}, {"components", {{{"type", "CoreProbeChild"}, {"fields", {{"label", "L"}, {"extra", 4}}}}}}}}}});
  ProbeChild* pc = world->find("c")->get<ProbeChild>();
  EXPECT_EQ(pc->label, "L");
  EXPECT_EQ(pc->extra, 4);
  // The lookup by name accepts subclasses: the object holds just a ProbeChild, yet asking for the
  // base name returns it.
  EXPECT_EQ(world->find("c")->getByName("CoreProbe"), pc) << "found by its base class name";
}

TEST_F(Registry_, ResetAllStaticsPutsClassWideFieldsBack) {
  // The counter belongs to the class and is shared by the tests of the process, so it is zeroed
  // before counting.
  Probe::created = 0;
  world->create("g")->add<Probe>();
  EXPECT_EQ(Probe::created, 1);
  Registry::get().resetAllStatics();
  EXPECT_EQ(Probe::created, 0);
  // The reset touches values and not registrations: the class can still be found and keeps its
  // link to its base.
  EXPECT_NE(Registry::get().find("CoreProbe"), nullptr);
  EXPECT_EQ(Registry::get().find("CoreProbe")->base, &Component::staticClass());
}

TEST_F(Registry_, NamedMessagesReachTheRightComponents) {
  // R holds two probes with a component without operations between them, so a message has to pass
  // over that one and still reach the second probe. C and G add two levels below for the
  // broadcasts.
  load({{"objects",
         {{{"name", "R"},
           {"components", {probe("R"), {{"type", "CoreQuiet"}}, probe("R2", {{"logFrames", false}})}},
           {"children", {{{"name", "C"}, {"components", {probe("C")}}, {"children", {{{"name", "G"}, {"components", {probe("G")}}}}}}}}}}}});
  GameObject* r = world->find("R");
  auto pings = [&](const char* path) { return world->find(path)->get<Probe>()->pings; };
  r->sendMessage("ping");
  EXPECT_EQ(pings("R"), 1);
  EXPECT_EQ(r->getAll<Probe>()[1]->pings, 1) << "every component on the object";
  EXPECT_EQ(pings("R/C"), 0) << "send stays on the object";
  // A broadcast starts with the object itself and then goes down: R rises from 1 to 2 while C and
  // G go from 0 to 1.
  r->broadcastMessage("ping");
  EXPECT_EQ(pings("R"), 2);
  EXPECT_EQ(pings("R/C"), 1);
  EXPECT_EQ(pings("R/C/G"), 1);
  r->broadcastMessage("takeInt", 9);
  EXPECT_EQ(world->find("R/C/G")->get<Probe>()->i, 9);

  LogCapture logs;
  r->broadcastMessage("nobodyHasThis");
  EXPECT_TRUE(logs.lines.empty()) << "no error when nobody has it";
  r->broadcastMessage("boom");
  // Both probes on R throw, which gives two lines; an exception in the first does not keep the
  // message from the second or from the children.
  EXPECT_EQ(logs.count("Exception in CoreProbe on R (boom): boom"), 2);
  EXPECT_EQ(logs.count("Exception in CoreProbe on G (boom): boom"), 1) << "the broadcast goes on";
  step();
  EXPECT_EQ(world->find("R/C/G")->get<Probe>()->updateCount, 1) << "the frame goes on";
}

}  // namespace
}  // namespace gp::test
