// The generated mission scenes load and keep the scene rules the components rely on.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/mission/game_manager.h"
#include "game/mission/plane_activator.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"
#include "game/progress/mission_table.h"

namespace gp::test {
namespace {

TEST(MissionScenes, EachLoadsWithItsIndexAndStartsWithDisabledControllers) {
  for (int index = 2; index <= MissionTable::get().lastBuildIndex(); ++index) {
    Fixture f;
    Settings::SetInt(keys::level_played, 6);
    ASSERT_NO_THROW(f.world->scenes().loadScene(index)) << "build index " << index;
    f.step();
    ASSERT_NE(Game_Manager::instance(*f.world), nullptr) << index;
    Game_Manager& gm = *Game_Manager::instance(*f.world);
    EXPECT_EQ(gm.current_Level, index);
    EXPECT_EQ(gm.Player_Collection.size(), 7u);
    ASSERT_NE(f.world->find("SliderMgr"), nullptr) << index;
    EXPECT_NE(f.world->findWithTag("landstay"), nullptr) << index;
    EXPECT_FALSE(f.world->findAllWithTag("box_Trig").empty()) << index;
    int enabled = 0;
    for (GameObject* a : gm.Player_Collection)
      if (Component* h = a->getByName("HeliController")) enabled += h->enabled();
    EXPECT_EQ(enabled, 1) << "only the chosen aircraft flies, mission " << index - 1;
    if (index == 2) {
      EXPECT_FALSE(plane_activator::instance(*f.world)->isTime_Based);
    }
  }
}

}  // namespace
}  // namespace gp::test
