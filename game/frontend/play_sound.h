#pragma once
// Minimal sound player: the cues the mission calls, each traced as a "cue" event. The front end
// replaces the bodies with real playback; the names are the interface.
#include <string>

#include "engine/core/component.h"

namespace gp {

class PlaySound : public Component {
  GP_COMPONENT(PlaySound, Component)
 public:
  static PlaySound* instance;
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void PlayButtonSound() { cue("PlayButtonSound"); }
  void PlayIncreaseSpeedSound() { cue("PlayIncreaseSpeedSound"); }
  void PlayFollowRouteSound() { cue("PlayFollowRouteSound"); }
  void PlayPassThroughSound() { cue("PlayPassThroughSound"); }
  void PlayCompleteSound() { cue("PlayCompleteSound"); }
  void PlayStarSound() { cue("PlayStarSound"); }
  void PlayWelldoneSound() { cue("PlayWelldoneSound"); }
  void PlayFailedSound() { cue("PlayFailedSound"); }
  void PlayCollectSound() { cue("PlayCollectSound"); }
  void PlayCrashSound() { cue("PlayCrashSound"); }
  void PlayBrakeSound() { cue("PlayBrakeSound"); }
  void PlayGearInSound() { cue("PlayGearInSound"); }
  void PlayGearOutSound() { cue("PlayGearOutSound"); }
  void PlayLandedSuccessfullySound() { cue("PlayLandedSuccessfullySound"); }
  void PlayOutOfRouteSound() { cue("PlayOutOfRouteSound"); }
  void flySound_Pause() { cue("flySound_Pause"); }
  void PlaneSoundCheck() { cue("PlaneSoundCheck"); }
  void flySoundCheck() { cue("flySoundCheck"); }

 private:
  void cue(const char* name);
};

}  // namespace gp
