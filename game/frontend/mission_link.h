#pragma once
// The mission manager's class-wide flags the front end reads: Game_Manager.isLevel_Continue
// (the player left a mission with Continue) and Game_Manager.current_Level_unlocked (build index
// of the last completed mission), and Game_Manager.isPause (a mission is paused). Resolved against game/mission/game_manager.h when it is
// present; until then the front end keeps its own copy so it builds on its own.
namespace gp::mission_link {

bool isLevelContinue();
void setLevelContinue(bool on);
int currentLevelUnlocked();
void setCurrentLevelUnlocked(int buildIndex);
bool isPaused();

}  // namespace gp::mission_link
