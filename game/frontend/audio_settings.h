#pragma once
// MyAudioSettings: the two sound switches for the whole run (music and effects), stored under
// "BackgroundSound" and "SFX". A value other than exactly 1 counts as off.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/frontend_state.h"

namespace gp {

class MyAudioSettings : public Component {
  GP_COMPONENT(MyAudioSettings, Component)
 public:
  // Class-wide, kept in the world (game/common/frontend_state.h).
  static int& background(World& w) { return w.state<SoundState>().background; }      // music on (1) / off (0)
  static int& soundEffects(World& w) { return w.state<SoundState>().soundEffects; }  // effects on (1) / off (0)

  // Store 1 − current, flush, return the stored value.
  static int ToggleSaveSoundEffectsSettings(World& w);
  static int ToggleSaveBackgroundSoundSettings(World& w);

  // The player's music and effects volumes (stored "MusicVolume", "EffectsVolume", 0..100 %,
  // 100 when absent) applied to the caller's sound, on top of the two switches.
  static int musicVolume();
  static int effectsVolume();
  static void applyVolumes(const Component& caller);

  void awake() override;
};

}  // namespace gp
