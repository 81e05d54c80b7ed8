// The real menu and mission panels driven by key and pad navigation alone: each panel comes up
// with its main action focused, the arrows reach the rest, and a focus on something that went
// away falls back to the panel's main action.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/mission/game_manager.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

std::string focusName(Fixture& f) {
  Selectable* s = f.ui.focused(*f.world);
  return s ? s->gameObject().name() : "(none)";
}

bool shown(Fixture& f, const char* name) {
  GameObject* g = f.world->findAny(name);
  return g && g->activeInHierarchy();
}

// Moves the focus until it is on `name` (at most `steps` moves that way).
bool moveTo(Fixture& f, NavDirection d, const std::string& name, int steps = 8) {
  for (int i = 0; i < steps && focusName(f) != name; ++i)
    if (!f.ui.navigate(*f.world, d)) break;
  return focusName(f) == name;
}

void press(Fixture& f, double settle) {
  EXPECT_TRUE(f.ui.navPress(*f.world));
  f.stepSeconds(settle);
}

TEST(MenuNavigation, FromTheMenuThroughTheStoreToAMissionByKeysAlone) {
  Fixture f;
  f.world->scenes().loadScene(1);
  f.stepSeconds(1);
  EXPECT_EQ(focusName(f), "play") << "the menu's main action";
  ASSERT_TRUE(moveTo(f, NavDirection::Down, "setting"));
  EXPECT_TRUE(moveTo(f, NavDirection::Up, "play"));
  press(f, 4.5);
  ASSERT_TRUE(shown(f, "store_obj"));
  EXPECT_EQ(focusName(f), "select_level_dialogue") << "aircraft 0 is owned: its SELECT";
  // Up to the thumbnails, left to aircraft 1, and pick it.
  f.ui.navigate(*f.world, NavDirection::Up);
  ASSERT_TRUE(moveTo(f, NavDirection::Left, "plane1_click")) << focusName(f);
  press(f, 0.5);
  EXPECT_EQ(Store_Manager::plane_number(*f.world), 1);
  ASSERT_TRUE(shown(f, "buy_plane"));
  EXPECT_EQ(focusName(f), "plane1_click") << "the focus stays where it was while that is there";
  ASSERT_TRUE(moveTo(f, NavDirection::Down, "buy_plane")) << focusName(f);
  press(f, 0.5);
  EXPECT_EQ(Settings::GetInt("plane_1"), 1) << "bought";
  EXPECT_FALSE(shown(f, "buy_plane"));
  EXPECT_EQ(focusName(f), "select_level_dialogue") << "BUY went: the focus falls to SELECT";
  press(f, 1.5);
  ASSERT_TRUE(shown(f, "levelsDialogue"));
  EXPECT_EQ(focusName(f), "load_level") << "the mission selection's START";
  press(f, 0.2);
  EXPECT_TRUE(shown(f, "loading")) << "mission 1 is launched";
}

TEST(MenuNavigation, TheBackKeyAndTheQuitDialog) {
  Fixture f;
  f.world->scenes().loadScene(1);
  f.stepSeconds(1);
  f.input.pressBack();
  f.stepSeconds(2.5);
  ASSERT_TRUE(shown(f, "quitDialogue"));
  EXPECT_EQ(focusName(f), "noButton") << "leaving is never the first choice";
  EXPECT_TRUE(moveTo(f, NavDirection::Left, "yesButton"));
  EXPECT_TRUE(moveTo(f, NavDirection::Right, "noButton"));
  press(f, 2.5);
  EXPECT_FALSE(shown(f, "quitDialogue"));
  EXPECT_EQ(focusName(f), "play");
}

TEST(MissionNavigation, InstructionsPauseAndResumeByKeys) {
  Fixture f;
  f.world->scenes().loadScene(2);
  f.stepSeconds(3);
  ASSERT_TRUE(shown(f, "instructionBG"));
  EXPECT_EQ(focusName(f), "InstructionClose");
  press(f, 2);
  EXPECT_FALSE(shown(f, "instructionBG"));
  EXPECT_TRUE(shown(f, "throtle_Slider"));
  f.input.pressBack();
  f.stepSeconds(1);
  ASSERT_TRUE(Game_Manager::isPause(*f.world));
  EXPECT_EQ(focusName(f), "onResumeClick");
  ASSERT_TRUE(moveTo(f, NavDirection::Down, "onMenuClick"));
  ASSERT_TRUE(moveTo(f, NavDirection::Up, "onResumeClick"));
  press(f, 0.5);
  EXPECT_FALSE(Game_Manager::isPause(*f.world));
  EXPECT_FALSE(shown(f, "pauseDialogue"));
}

}  // namespace
}  // namespace gp::test
