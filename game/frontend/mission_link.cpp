// See mission_link.h.
#include "game/frontend/mission_link.h"

#if __has_include("game/mission/game_manager.h")
#include "game/mission/game_manager.h"
namespace gp::mission_link {
// Forwards the front end's reads and writes to Game_Manager's static flags when
// game/mission/game_manager.h can be included, and otherwise to two variables local to this unit.
// The choice falls at compile time.
bool isLevelContinue() { return Game_Manager::isLevel_Continue; }
void setLevelContinue(bool on) { Game_Manager::isLevel_Continue = on; }
int currentLevelUnlocked() { return Game_Manager::current_Level_unlocked; }
void setCurrentLevelUnlocked(int buildIndex) { Game_Manager::current_Level_unlocked = buildIndex; }
// The pause flag counts only while a Game_Manager exists, so one left on after a mission does not
// read as paused.
bool isPaused() { return Game_Manager::instance && Game_Manager::isPause; }
}  // namespace gp::mission_link
#else
#include "engine/core/registry.h"
namespace gp::mission_link {
namespace {
bool g_continue = false;
int g_unlocked = 1;
}  // namespace
bool isLevelContinue() { return g_continue; }
void setLevelContinue(bool on) { g_continue = on; }
int currentLevelUnlocked() { return g_unlocked; }
void setCurrentLevelUnlocked(int buildIndex) { g_unlocked = buildIndex; }
bool isPaused() { return false; }
}  // namespace gp::mission_link
#endif
