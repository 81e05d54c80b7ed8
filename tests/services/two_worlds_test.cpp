// Two runs in one process, stepped in turns: the generated mission 1 in one world and the menu
// in the other. Each keeps its own mission flags, store choice and wall clock; only the stored
// settings are shared (one player, one save).
#include <gtest/gtest.h>

#include <chrono>

#include "app/run_world.h"
#include "engine/settings/settings.h"
#include "game/common/clock.h"
#include "game/frontend/menu_manager.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"

namespace gp::test {
namespace {

WallTime wallTimeOfEpochSecond(std::time_t secs) { return std::chrono::system_clock::from_time_t(secs); }

TEST(TwoWorlds, AMissionAndTheMenuSteppedInTurnsKeepTheirOwnFlagsStoreAndClock) {
  const WallTime missionTime = wallTimeOfEpochSecond(1767225600);           // 2026-01-01
  const WallTime menuTime = missionTime + std::chrono::hours(30);
  RunWorld mission;
  RunWorld menu;  // its store is the current one: both worlds read and write the same save
  World& a = *mission.world;
  World& b = *menu.world;
  Settings::SetInt(keys::level_played, 6);
  Settings::SetInt(keys::health_Index, 30000);

  // The menu's clock is set first, the mission's last: one clock for the process would read the
  // mission's time in the menu.
  setWallClockFrozen(b, menuTime);
  setWallClockFrozen(a, missionTime);
  Store_Manager::plane_number(a) = 2;  // the aircraft chosen for the mission
  a.scenes().loadScene(2);
  mission.step();
  b.scenes().loadScene(1);  // the menu's store shows aircraft 0 at each load
  for (int i = 0; i < 90; ++i) {
    mission.step();
    menu.step();
  }

  ASSERT_NE(Game_Manager::instance(a), nullptr);
  ASSERT_NE(Store_Manager::instance(b), nullptr);
  EXPECT_EQ(Game_Manager::instance(b), nullptr) << "the menu's world has no mission";
  EXPECT_EQ(Menu_Manager::instance(a), nullptr) << "the mission's world has no menu";
  EXPECT_EQ(Store_Manager::instance(a), nullptr);

  SCOPED_TRACE("the store's choice");
  Store_Manager::instance(b)->Next_player();
  EXPECT_EQ(Store_Manager::plane_number(b), 1);
  EXPECT_EQ(Store_Manager::plane_number(a), 2) << "the menu's load and its Next left the mission's aircraft";
  Game_Manager& gm = *Game_Manager::instance(a);
  ASSERT_EQ(gm.player, gm.Player_Collection.at(2));
  EXPECT_TRUE(gm.player->getByName("HeliController")->enabled());

  SCOPED_TRACE("the mission's flags");
  gm.onPauseClick();
  mission.step();
  menu.step();
  EXPECT_TRUE(Game_Manager::isPause(a));
  EXPECT_FALSE(Game_Manager::isPause(b));
  EXPECT_EQ(b.time().timeScale(), 1.0f) << "the mission's pause stops only its own world";
  Game_Manager::isComplete(b) = true;  // a flag set in the menu's world
  mission.step();
  EXPECT_FALSE(Game_Manager::isComplete(a));

  SCOPED_TRACE("the clocks");
  EXPECT_EQ(wallClockNow(a), missionTime);
  EXPECT_EQ(wallClockNow(b), menuTime);
  EXPECT_EQ(Store_Manager::thisTime(b), menuTime) << "the menu's store read its own world's clock";
  EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(menuTime));
  setWallClockOffset(a, 3600);
  setWallClockFrozen(a, std::nullopt);
  const auto shifted = wallClockNow(a) - std::chrono::system_clock::now();
  EXPECT_GT(shifted, std::chrono::minutes(59));
  EXPECT_LT(shifted, std::chrono::minutes(61));
  EXPECT_EQ(wallClockNow(b), menuTime) << "another world's offset leaves this clock alone";

  SCOPED_TRACE("one world ends, the other goes on");
  mission.world->clear();
  mission.world.reset();
  for (int i = 0; i < 30; ++i) menu.step();
  Store_Manager::instance(b)->Next_player();
  EXPECT_EQ(Store_Manager::plane_number(b), 2);
}

}  // namespace
}  // namespace gp::test
