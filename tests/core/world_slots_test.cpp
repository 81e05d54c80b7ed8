// World::state: one value of each type per world, kept across scene loads, gone with the world.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/core/probe.h"

namespace gp::test {

struct WorldCounters {
  int loads = 0;
  bool flag = false;
  Component* owner = nullptr;
};
struct OtherWorldCounters {
  int loads = 0;
};
// Says when it goes, so a test sees the world end its state.
struct WorldWitness {
  int* gone = nullptr;
  ~WorldWitness() {
    if (gone) ++*gone;
  }
};

// Writes into its world's state as it goes, as a component clearing its registry entry does.
class WorldStateWriter : public Component {
  GP_COMPONENT(WorldStateWriter, Component)
 public:
  void awake() override { world().state<WorldCounters>().owner = this; }
  void onDestroy() override {
    WorldCounters& c = world().state<WorldCounters>();
    if (c.owner == this) c.owner = nullptr;
    ++c.loads;
  }
};

namespace {

nlohmann::json writerScene(const char* name) {
  return {{"name", name}, {"objects", {{{"name", "W"}, {"components", {{{"type", "CoreStateWriter"}}}}}}}};
}

class WorldSlots : public CoreTest {};

TEST_F(WorldSlots, StartsValueInitialisedAndKeepsOneValuePerType) {
  EXPECT_EQ(world->findState<WorldCounters>(), nullptr) << "nothing made before the first use";
  WorldCounters& c = world->state<WorldCounters>();
  EXPECT_EQ(c.loads, 0);
  EXPECT_FALSE(c.flag);
  c.loads = 7;
  EXPECT_EQ(&world->state<WorldCounters>(), &c);
  EXPECT_EQ(world->findState<WorldCounters>(), &c);
  EXPECT_EQ(world->state<OtherWorldCounters>().loads, 0) << "another type has its own slot";
}

TEST_F(WorldSlots, OutlivesTheScenesAndTheirComponents) {
  load(writerScene("One"), 2);
  Component* first = world->state<WorldCounters>().owner;
  ASSERT_NE(first, nullptr);
  world->state<WorldCounters>().flag = true;
  load(writerScene("Two"), 3);
  step();
  WorldCounters& c = world->state<WorldCounters>();
  EXPECT_TRUE(c.flag) << "kept across the scene load";
  EXPECT_EQ(c.loads, 1) << "the first scene's component wrote into it as it went";
  EXPECT_NE(c.owner, nullptr);
  EXPECT_NE(c.owner, first);
}

TEST_F(WorldSlots, TwoWorldsNeverShareAndEachEndsItsOwn) {
  int gone = 0;
  {
    World other;
    world->state<WorldCounters>().loads = 1;
    other.state<WorldCounters>().loads = 2;
    EXPECT_EQ(world->state<WorldCounters>().loads, 1);
    EXPECT_EQ(other.state<WorldCounters>().loads, 2);
    other.state<WorldWitness>().gone = &gone;
    world->state<WorldWitness>();  // this world's witness counts nothing
  }
  EXPECT_EQ(gone, 1) << "the other world's state went with it";
  EXPECT_EQ(world->state<WorldCounters>().loads, 1);

  // A world going away with a live component that writes into the state as it is destroyed.
  auto last = std::make_unique<World>();
  last->scenes().loadSceneFromJson(writerScene("Last"), 2, "test-scene");
  last->state<WorldWitness>().gone = &gone;
  last.reset();
  EXPECT_EQ(gone, 2);
}

}  // namespace
}  // namespace gp::test

namespace gpworldstate = gp::test;
GP_REGISTER_NS(gpworldstate, WorldStateWriter, "CoreStateWriter") {}
