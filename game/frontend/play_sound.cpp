// The scene's sound player: loops by the two switches, one-shot cues at the main camera.
#include "game/frontend/play_sound.h"

#include "engine/settings/settings.h"
#include "game/frontend/audio_settings.h"
#include "game/common/mission_state.h"
#include "game/progress/keys.h"

namespace gp {


// Plays the scene's sounds under two switches, one for the background music and one for the
// effects. awake() enters this component in SoundState as the world's player and marks the music
// sources; start() leaves the loops to startDelay(), 0.1 seconds later. The check methods start or
// pause whole lists of sources by the current switch, while the named one-shots go through cue()
// at the main camera. playCue() and invoke() reach methods by the names registered here, so a
// renamed op must be renamed at its callers too.
GP_REGISTER(PlaySound) {
  c.field("awakeAudioSources", &PlaySound::awakeAudioSources);
  c.field("PlaneAudioSources", &PlaySound::PlaneAudioSources);
  c.field("FlyAudioSources", &PlaySound::FlyAudioSources);
  c.field("main_camera", &PlaySound::main_camera);
  c.field("buttonClickSound", &PlaySound::buttonClickSound).clip();
  c.field("typing_Sound", &PlaySound::typing_Sound).clip();
  c.field("explosionSound", &PlaySound::explosionSound).clip();
  c.field("splashSound", &PlaySound::splashSound).clip();
  c.field("collectSound", &PlaySound::collectSound).clip();
  c.field("star_Sound", &PlaySound::star_Sound).clip();
  c.field("landing_in", &PlaySound::landing_in).clip();
  c.field("landing_out", &PlaySound::landing_out).clip();
  c.field("LandedSuccessfully", &PlaySound::LandedSuccessfully).clip();
  c.field("mission_complete", &PlaySound::mission_complete).clip();
  c.field("mission_failed", &PlaySound::mission_failed).clip();
  c.field("follow_route_line", &PlaySound::follow_route_line).clip();
  c.field("out_of_route", &PlaySound::out_of_route).clip();
  c.field("pass_through_squares", &PlaySound::pass_through_squares).clip();
  c.field("slow_speed_down", &PlaySound::slow_speed_down).clip();
  c.field("increase_speed", &PlaySound::increase_speed).clip();
  c.field("Welldone", &PlaySound::Welldone).clip();
  c.field("brake", &PlaySound::brake).clip();
  c.field("lovely_seaside", &PlaySound::lovely_seaside).clip();
  c.field("dont_worry", &PlaySound::dont_worry).clip();
  c.field("oh_my_gosh", &PlaySound::oh_my_gosh).clip();
  c.field("the_engine_is_almost_to_blow", &PlaySound::the_engine_is_almost_to_blow).clip();
  c.op("startDelay", &PlaySound::startDelay);
  c.op("BgMusicCheck", &PlaySound::BgMusicCheck);
  c.op("PlaneSoundCheck", &PlaySound::PlaneSoundCheck);
  c.op("flySoundCheck", &PlaySound::flySoundCheck);
  c.op("flySound_Pause", &PlaySound::flySound_Pause);
  c.op("PauseBgMusic", &PlaySound::PauseBgMusic);
  c.op("UpdateValuesFromPrefs", &PlaySound::UpdateValuesFromPrefs);
  c.op("PlayButtonSound", &PlaySound::PlayButtonSound);
  c.op("PlayCrashSound", &PlaySound::PlayCrashSound);
  c.op("PlaysplashSound", &PlaySound::PlaysplashSound);
  c.op("PlayCollectSound", &PlaySound::PlayCollectSound);
  c.op("PlayStarSound", &PlaySound::PlayStarSound);
  c.op("PlayWelldoneSound", &PlaySound::PlayWelldoneSound);
  c.op("PlayFailedSound", &PlaySound::PlayFailedSound);
  c.op("PlayCompleteSound", &PlaySound::PlayCompleteSound);
  c.op("PlayGearInSound", &PlaySound::PlayGearInSound);
  c.op("PlayGearOutSound", &PlaySound::PlayGearOutSound);
  c.op("PlayFollowRouteSound", &PlaySound::PlayFollowRouteSound);
  c.op("PlayOutOfRouteSound", &PlaySound::PlayOutOfRouteSound);
  c.op("PlayPassThroughSound", &PlaySound::PlayPassThroughSound);
  c.op("PlayIncreaseSpeedSound", &PlaySound::PlayIncreaseSpeedSound);
  c.op("PlayLandedSuccessfullySound", &PlaySound::PlayLandedSuccessfullySound);
  c.op("PlaySlowSpeedSound", &PlaySound::PlaySlowSpeedSound);
  c.op("PlayBrakeSound", &PlaySound::PlayBrakeSound);
  c.op("PlayLovely_seaside_Sound", &PlaySound::PlayLovely_seaside_Sound);
  c.op("PlayDont_WorrySound", &PlaySound::PlayDont_WorrySound);
  c.op("PlayO_myGoshSound", &PlaySound::PlayO_myGoshSound);
  c.op("PlayThe_Engine_blownSound", &PlaySound::PlayThe_Engine_blownSound);
  c.op("play_Typing_Sound1", &PlaySound::play_Typing_Sound1);
}

namespace {
// Only the value 1 counts as on.
bool effectsOn(World& w) { return MyAudioSettings::soundEffects(w) == 1; }

// Pausing reaches hidden sources as well, but starting does not: an aircraft shown later is not
// started by an earlier call and needs its check run again. Empty list entries are skipped.
void playOrPause(const std::vector<AudioSource*>& sources, bool on) {
  for (AudioSource* s : sources) {
    if (!s) continue;
    if (on) {
      if (s->isActiveAndEnabled()) s->play();  // a hidden aircraft's loops stay silent
    } else {
      s->pause();
    }
  }
}
}  // namespace

void PlaySound::awake() {
  // The latest player to awake replaces any earlier one.
  world().state<SoundState>().instance = this;
  // What follows the music switch follows the music volume too.
  for (AudioSource* s : awakeAudioSources)
    if (s) s->music = true;
  MyAudioSettings::applyVolumes(*this);
  // Without a stored value the switch keeps the one it has in the world's state.
  if (Settings::HasKey(keys::BackgroundSound)) MyAudioSettings::background(world()) = Settings::GetInt(keys::BackgroundSound);
}

void PlaySound::start() { invoke("startDelay", 0.1f); }

void PlaySound::onDestroy() {
  SoundState& s = world().state<SoundState>();
  // Clears the entry only if it is still this player's; another player may have registered since,
  // and its entry must stay.
  if (s.instance == this) s.instance = nullptr;
}

void PlaySound::startDelay() {
  BgMusicCheck();
  // A mission paused before this runs keeps its aircraft quiet; the resume starts them.
  if (!(world().state<MissionState>().instance && world().state<MissionState>().isPause)) {
    PlaneSoundCheck();
    flySoundCheck();
  }
  // Outside the pause test: the listener's volume is set for a paused mission too.
  AudioListener::setVolume(*this, 1);
}

// Works both ways, so it is called again after the switch changes: it starts the music on 1 and
// pauses it on anything else.
void PlaySound::BgMusicCheck() { playOrPause(awakeAudioSources, MyAudioSettings::background(world()) == 1); }
void PlaySound::PlaneSoundCheck() { playOrPause(PlaneAudioSources, effectsOn(world())); }
void PlaySound::flySoundCheck() { playOrPause(FlyAudioSources, effectsOn(world())); }

// Pauses both aircraft lists whatever the effects switch says. PlaneSoundCheck() and
// flySoundCheck() bring them back, and they do obey the switch.
void PlaySound::flySound_Pause() {
  playOrPause(FlyAudioSources, false);
  playOrPause(PlaneAudioSources, false);
}

void PlaySound::PauseBgMusic() { playOrPause(awakeAudioSources, false); }

// Copies the stored switches into the world's state and touches no source. One-shots follow the
// new value at once, but running loops change only when the check methods are called afterwards.
void PlaySound::UpdateValuesFromPrefs() {
  if (Settings::HasKey(keys::BackgroundSound)) MyAudioSettings::background(world()) = Settings::GetInt(keys::BackgroundSound);
  if (Settings::HasKey(keys::SFX)) MyAudioSettings::soundEffects(world()) = Settings::GetInt(keys::SFX);
}

// Stays silent with the effects off, with no clip set or with no camera. The camera's position is
// read once, at the call. The sound belongs to none of the source lists, so the pause methods here
// do not stop it.
void PlaySound::cue(const std::string& clip, float volume) {
  if (!effectsOn(world()) || clip.empty() || !main_camera) return;
  AudioSource::playClipAtPoint(*this, clip, main_camera->transform().position(), volume);
}

void PlaySound::PlayButtonSound() { cue(buttonClickSound); }
void PlaySound::PlayCrashSound() { cue(explosionSound); }
void PlaySound::PlaysplashSound() { cue(splashSound); }
void PlaySound::PlayCollectSound() { cue(collectSound); }
void PlaySound::PlayStarSound() { cue(star_Sound); }
void PlaySound::PlayWelldoneSound() { cue(Welldone); }
void PlaySound::PlayFailedSound() { cue(mission_failed); }
void PlaySound::PlayCompleteSound() { cue(mission_complete); }
void PlaySound::PlayGearInSound() { cue(landing_in); }
void PlaySound::PlayGearOutSound() { cue(landing_out); }
void PlaySound::PlayFollowRouteSound() { cue(follow_route_line); }
void PlaySound::PlayOutOfRouteSound() { cue(out_of_route); }
void PlaySound::PlayPassThroughSound() { cue(pass_through_squares); }
void PlaySound::PlayIncreaseSpeedSound() { cue(increase_speed); }
void PlaySound::PlayLandedSuccessfullySound() { cue(LandedSuccessfully); }
void PlaySound::PlaySlowSpeedSound() { cue(slow_speed_down); }
// Has its own volume; the other fixed cues use the default of cue().
void PlaySound::PlayBrakeSound() { cue(brake, 0.7f); }
void PlaySound::PlayLovely_seaside_Sound() { cue(lovely_seaside); }
void PlaySound::PlayDont_WorrySound() { cue(dont_worry); }
void PlaySound::PlayO_myGoshSound() { cue(oh_my_gosh); }
void PlaySound::PlayThe_Engine_blownSound() { cue(the_engine_is_almost_to_blow); }

// Each call draws a volume between 0.2 and 0.3, so repeated typing varies a little. The draw
// happens before cue() looks at the switch, so rng_ advances in the same way whether or not the
// effects are on.
void PlaySound::play_Typing_Sound1() {
  std::uniform_real_distribution<float> volume(0.2f, 0.3f);
  cue(typing_Sound, volume(rng_));
}

// Takes the world from the source, so the switch checked is that of the world the source is in. A
// missing source is ignored.
void PlaySound::PlayEffect(AudioSource* audioSrc, const std::string& clip, float volume, bool loop) {
  if (!audioSrc || !effectsOn(audioSrc->world())) return;
  // A loop runs on the source's own clip and settings; `clip` and `volume` are not used here.
  if (loop) {
    audioSrc->play();
    return;
  }
  // An empty `clip` falls back to the one set on the source; if that is empty too, nothing plays.
  const std::string& use = clip.empty() ? audioSrc->clip : clip;
  if (use.empty()) return;
  audioSrc->playOneShot(use, volume);
}

void PlaySound::PlayOneShot(AudioSource* audioSrc, const std::string& clip, float volume, bool loop) {
  PlayEffect(audioSrc, clip, volume, loop);
}

// Like cue(), but at the caller's position, so it works without main_camera.
void PlaySound::PlayClipAtPoint(const std::string& clip, const Vec3& position, float volume) {
  if (!effectsOn(world()) || clip.empty()) return;
  AudioSource::playClipAtPoint(*this, clip, position, volume);
}

// Searches the scene for a player instead of using the one in SoundState. The first on an active
// object, in the order of the roots, gets the call and the search ends there, so the cue is not
// doubled when there are several. Without an active player nothing happens.
void PlaySound::playCue(World& w, std::string_view op) {
  for (GameObject* root : w.roots()) {
    Component* found = nullptr;
    root->walk([&](GameObject& g) {
      if (!found && g.activeInHierarchy()) found = g.getByName("PlaySound");
    });
    if (found) {
      found->call(op);
      return;
    }
  }
}

// Does nothing in a world without a player, so menu code can call it without a check.
void PlaySound::click(World& w) {
  if (PlaySound* p = instance(w)) p->PlayButtonSound();
}

}  // namespace gp
