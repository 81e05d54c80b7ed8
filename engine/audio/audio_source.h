#pragma once
// Audio components over the audio system (engine/audio/audio_system.h): a source on an object,
// one-shots at a point, the listener, the master volume. Clips are named after their files in
// assets/sounds/ (without the extension). Starting a loop and every one-shot is traced as
// {"event":"sound","clip":NAME,"volume":V}.
#include <string>

#include "engine/core/component.h"

namespace gp {

class AudioSource : public Component {
  GP_COMPONENT(AudioSource, Component)
 public:
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  bool spatial = false;  // 3D at the object's position, else 2D
  bool music = false;    // follows the player's music volume (else the effects volume)

  void play();
  void pause();
  void unPause();
  void stop();
  bool isPlaying() const;
  void playOneShot(const std::string& clip, float volumeScale = 1);
  void setClip(const std::string& c) { clip = c; }
  void setVolume(float v) { volume = v; }
  void setPitch(float p) { pitch = p; }
  void setMute(bool m) { mute = m; }
  void setLoop(bool l) { loop = l; }
  // The volume sent to the device: `volume` times the player's volume of the source's group.
  float heardVolume() const;

  // One-shot at a world point, not tied to any source, in the caller's world.
  static void playClipAtPoint(const Component& caller, const std::string& clip, const Vec3& position,
                              float volume = 1);

  void awake() override;
  void onEnable() override;
  void lateUpdate() override;  // pushes volume, pitch, mute, loop and position that changed
  void onDisable() override;
  void onDestroy() override;

 private:
  // What the backend holds for the source, so a frame sends only what changed.
  struct Sent {
    float volume = 0, pitch = 0;
    bool mute = false, loop = false;
    Vec3 position{0};
  };
  void sendChanges(bool all);
  int source_ = -1;
  std::string boundClip_;
  Sent sent_;
};

// The ears: put one on each camera object; the visible, enabled one is heard from.
class AudioListener : public Component {
  GP_COMPONENT(AudioListener, Component)
 public:
  void lateUpdate() override;
  // The master volume 0..1 of the caller's world (its audio service owns it).
  static void setVolume(const Component& caller, float v);
  static float volume(const Component& caller);
  // The player's music or effects volume 0..1 in the caller's world (1 without sound).
  static void setGroupVolume(const Component& caller, bool music, float v);
  static float groupVolume(const Component& caller, bool music);
  static void setPaused(const Component& caller, bool paused);
};

}  // namespace gp
