#pragma once
// MyAudioSettings: the two sound switches for the whole run (music and effects), stored under
// "BackgroundSound" and "SFX". A value other than exactly 1 counts as off.
#include "engine/core/component.h"

namespace gp {

class MyAudioSettings : public Component {
  GP_COMPONENT(MyAudioSettings, Component)
 public:
  static int background;    // music on (1) / off (0)
  static int soundEffects;  // effects on (1) / off (0)

  // Store 1 − current, flush, return the stored value.
  static int ToggleSaveSoundEffectsSettings();
  static int ToggleSaveBackgroundSoundSettings();

  // The player's music and effects volumes (stored "MusicVolume", "EffectsVolume", 0..100 %,
  // 100 when absent) applied to the caller's sound, on top of the two switches.
  static int musicVolume();
  static int effectsVolume();
  static void applyVolumes(const Component& caller);

  void awake() override;
};

}  // namespace gp
