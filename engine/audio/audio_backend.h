#pragma once
// The audio device seen by the engine: clips, sources with their settings, fire-and-forget
// one-shots, the master volume and the listener. Implemented on OpenAL Soft and headless.
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/clip.h"

namespace gp::audio {

using ClipId = int;    // 0 is "no clip"
using SourceId = int;  // 0 is "no source"

enum class Playback { Stopped, Playing, Paused };

// What a source is set to; kept by every backend so getters work without a device.
struct SourceState {
  ClipId clip = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool spatial = false;  // true: 3D at `position`; false: 2D, heard at the listener
  glm::vec3 position{0.0f};
  Playback playback = Playback::Stopped;
  double time = 0;  // seconds into the clip
};

struct ListenerPose {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;

  // Clips are kept until the backend goes; 0 when the data is empty or invalid.
  virtual ClipId loadClip(const ClipData& clip) = 0;
  // False for a backend that takes probed clips (a name and a length, no samples).
  virtual bool playsSamples() const { return true; }
  virtual double clipLength(ClipId clip) const = 0;  // 0 for an unknown clip
  virtual std::string clipName(ClipId clip) const = 0;  // "" for an unknown clip

  virtual SourceId createSource() = 0;
  virtual void destroySource(SourceId source) = 0;
  // The source's settings, or nullptr for an unknown id.
  virtual const SourceState* source(SourceId source) const = 0;

  virtual void setClip(SourceId source, ClipId clip) = 0;  // stops the source
  virtual void setVolume(SourceId source, float volume) = 0;  // clamped to 0..1
  virtual void setPitch(SourceId source, float pitch) = 0;  // clamped to 0.01..4
  virtual void setLoop(SourceId source, bool loop) = 0;
  virtual void setMute(SourceId source, bool mute) = 0;
  virtual void setPosition(SourceId source, glm::vec3 position) = 0;
  virtual void setSpatial(SourceId source, bool spatial) = 0;

  virtual void play(SourceId source) = 0;  // from the start, or on from a pause
  virtual void pause(SourceId source) = 0;
  virtual void stop(SourceId source) = 0;
  virtual bool isPlaying(SourceId source) const = 0;
  virtual double time(SourceId source) const = 0;

  // Plays CLIP once at POSITION; never stops another one-shot or a source.
  virtual void playOneShot(ClipId clip, glm::vec3 position, float volume) = 0;
  virtual int activeOneShots() const = 0;

  virtual void setMasterVolume(float volume) = 0;  // clamped to 0..1
  virtual float masterVolume() const = 0;
  virtual void setListener(const ListenerPose& pose) = 0;
  virtual ListenerPose listener() const = 0;

  // Window focus: pauseAll holds every playing sound; resumeAll continues exactly those.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  virtual bool allPaused() const = 0;

  // Once per frame with the real frame time.
  virtual void update(float dt) = 0;
};

}  // namespace gp::audio
