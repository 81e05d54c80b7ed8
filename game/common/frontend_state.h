#pragma once
// The front end's class-wide fields, one set per world (World::state): the menu's flags and
// registry, the loader's next build index, the two sound switches and the scene's sound player.
// They outlive a scene and go with the world. Reached as Menu_Manager::isPlay(world),
// MyAudioSettings::soundEffects(world) and the like, or here by folders the front end builds on
// (the ad manager reaches the menu through `instance`).

namespace gp {

class Component;

struct MenuState {
  Component* instance = nullptr;  // the menu scene's Menu_Manager while it lives
  bool isPlay = false;            // the store is open in the play flow
  bool is_videoForlevel = false;  // the rewarded video under way opens the next mission
};

struct LoaderState {
  int levelIndex = 1;  // build index of the next load; 1 (the menu) at first
};

struct SoundState {
  int background = 1;              // music on (1) / off (0)
  int soundEffects = 1;            // effects on (1) / off (0)
  Component* instance = nullptr;   // the scene's PlaySound while it lives
};

}  // namespace gp
