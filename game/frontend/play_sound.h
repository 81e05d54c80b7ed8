#pragma once
// PlaySound: the scene's sound player. Starts or pauses the scene's loops by the two switches
// of MyAudioSettings and plays the one-shot cues at the main camera. One per scene, reachable
// through PlaySound::instance(world()).
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/frontend_state.h"

namespace gp {

class PlaySound : public Component {
  GP_COMPONENT(PlaySound, Component)
 public:
  // Class-wide, kept in the world (game/common/frontend_state.h).
  static PlaySound* instance(World& w) { return static_cast<PlaySound*>(w.state<SoundState>().instance); }

  std::vector<AudioSource*> awakeAudioSources;  // music and ambience; follow `background`
  std::vector<AudioSource*> PlaneAudioSources;  // aircraft loops; follow `soundEffects`
  std::vector<AudioSource*> FlyAudioSources;    // flight loops; follow `soundEffects`
  GameObject* main_camera = nullptr;            // cues play at its position

  // Clip names (files in assets/sounds/).
  std::string buttonClickSound, typing_Sound, explosionSound, splashSound, collectSound, star_Sound,
      landing_in, landing_out, LandedSuccessfully, mission_complete, mission_failed, follow_route_line,
      out_of_route, pass_through_squares, slow_speed_down, increase_speed, Welldone, brake, lovely_seaside,
      dont_worry, oh_my_gosh, the_engine_is_almost_to_blow;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Loop control.
  void startDelay();
  void BgMusicCheck();
  void PlaneSoundCheck();
  void flySoundCheck();
  void flySound_Pause();
  void PauseBgMusic();
  void UpdateValuesFromPrefs();

  // One-shot cues.
  void PlayButtonSound();
  void PlayCrashSound();
  void PlaysplashSound();
  void PlayCollectSound();
  void PlayStarSound();
  void PlayWelldoneSound();
  void PlayFailedSound();
  void PlayCompleteSound();
  void PlayGearInSound();
  void PlayGearOutSound();
  void PlayFollowRouteSound();
  void PlayOutOfRouteSound();
  void PlayPassThroughSound();
  void PlayIncreaseSpeedSound();
  void PlayLandedSuccessfullySound();
  void PlaySlowSpeedSound();
  void PlayBrakeSound();
  void PlayLovely_seaside_Sound();
  void PlayDont_WorrySound();
  void PlayO_myGoshSound();
  void PlayThe_Engine_blownSound();
  void play_Typing_Sound1();

  // General players (no caller in code; for scene set-ups).
  static void PlayEffect(AudioSource* audioSrc, const std::string& clip, float volume, bool loop);
  static void PlayOneShot(AudioSource* audioSrc, const std::string& clip, float volume, bool loop);
  void PlayClipAtPoint(const std::string& clip, const Vec3& position, float volume);

  // The click cue through the scene's player, if there is one (what every button calls).
  static void click(World& w);
  // Calls one of the cues by its operation name ("PlayGearInSound") on the first shown sound
  // player; nothing when the scene has none.
  static void playCue(World& w, std::string_view op);

 private:
  void cue(const std::string& clip, float volume = 1);
  std::mt19937 rng_{20240501u};
};

}  // namespace gp
