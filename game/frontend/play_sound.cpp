#include "game/frontend/play_sound.h"

#include "engine/core/trace.h"

namespace gp {

PlaySound* PlaySound::instance = nullptr;

GP_REGISTER(PlaySound) {
  c.op("PlayButtonSound", &PlaySound::PlayButtonSound);
  c.op("PlayIncreaseSpeedSound", &PlaySound::PlayIncreaseSpeedSound);
  c.op("PlayFollowRouteSound", &PlaySound::PlayFollowRouteSound);
  c.op("PlayPassThroughSound", &PlaySound::PlayPassThroughSound);
  c.op("PlayCompleteSound", &PlaySound::PlayCompleteSound);
  c.op("PlayStarSound", &PlaySound::PlayStarSound);
  c.op("PlayWelldoneSound", &PlaySound::PlayWelldoneSound);
  c.op("PlayFailedSound", &PlaySound::PlayFailedSound);
  c.op("PlayCollectSound", &PlaySound::PlayCollectSound);
  c.op("PlayCrashSound", &PlaySound::PlayCrashSound);
  c.op("PlayBrakeSound", &PlaySound::PlayBrakeSound);
  c.op("PlayGearInSound", &PlaySound::PlayGearInSound);
  c.op("PlayGearOutSound", &PlaySound::PlayGearOutSound);
  c.op("PlayLandedSuccessfullySound", &PlaySound::PlayLandedSuccessfullySound);
  c.op("PlayOutOfRouteSound", &PlaySound::PlayOutOfRouteSound);
  c.op("flySound_Pause", &PlaySound::flySound_Pause);
  c.op("PlaneSoundCheck", &PlaySound::PlaneSoundCheck);
  c.op("flySoundCheck", &PlaySound::flySoundCheck);
  c.statics([] { PlaySound::instance = nullptr; });
}

void PlaySound::cue(const char* name) {
  if (trace::enabled()) trace::emit("cue", {{"name", name}});
}

}  // namespace gp
