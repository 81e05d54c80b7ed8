#include "game/frontend/play_sound.h"

#include "engine/core/trace.h"

namespace gp {

PlaySound* PlaySound::instance = nullptr;

GP_REGISTER(PlaySound) {
  c.op("PlayButtonSound", &PlaySound::PlayButtonSound);
  c.op("PlayCollectSound", &PlaySound::PlayCollectSound);
  c.op("PlayCrashSound", &PlaySound::PlayCrashSound);
  c.statics([] { PlaySound::instance = nullptr; });
}

void PlaySound::cue(const char* name) {
  if (trace::enabled()) trace::emit("cue", {{"name", name}});
}

}  // namespace gp
