// The two sound switches and their stored keys.
#include "game/frontend/audio_settings.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"

namespace gp {


GP_REGISTER(MyAudioSettings) {}

// Only the stored value flips (1 becomes 0, 0 becomes 1). The live switch is left alone, so the
// caller has to assign the result to it.
int MyAudioSettings::ToggleSaveSoundEffectsSettings(World& w) {
  Settings::SetInt(keys::SFX, 1 - soundEffects(w));
  Settings::Save();
  return Settings::GetInt(keys::SFX);
}

int MyAudioSettings::ToggleSaveBackgroundSoundSettings(World& w) {
  Settings::SetInt(keys::BackgroundSound, 1 - background(w));
  Settings::Save();
  return Settings::GetInt(keys::BackgroundSound);
}

namespace {
// An absent key means full volume, and stored values are limited: 250 gives 100, -5 gives 0.
int storedPercent(const char* key) { return Settings::HasKey(key) ? std::clamp(Settings::GetInt(key), 0, 100) : 100; }
}  // namespace

int MyAudioSettings::musicVolume() { return storedPercent(keys::MusicVolume); }
int MyAudioSettings::effectsVolume() { return storedPercent(keys::EffectsVolume); }

void MyAudioSettings::applyVolumes(const Component& caller) {
  // The flag picks the group, true for music and false for effects; 40 % becomes 0.4.
  AudioListener::setGroupVolume(caller, true, float(musicVolume()) / 100);
  AudioListener::setGroupVolume(caller, false, float(effectsVolume()) / 100);
}

void MyAudioSettings::awake() {
  // The listener stays silent until volumes and switches are loaded. A switch without a stored key
  // keeps the value already in the world.
  AudioListener::setVolume(*this, 0);
  applyVolumes(*this);
  if (Settings::HasKey(keys::SFX)) soundEffects(world()) = Settings::GetInt(keys::SFX);
  if (Settings::HasKey(keys::BackgroundSound)) background(world()) = Settings::GetInt(keys::BackgroundSound);
  AudioListener::setVolume(*this, 1);
}

}  // namespace gp
