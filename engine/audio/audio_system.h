#pragma once
// The engine's sound front: owns the backend chosen at start-up, caches clips by name from
// <assets>/sounds/NAME.ogg (or .wav), and traces every one-shot and every loop that starts:
//   {"event":"sound","clip":"brake","volume":0.7}
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/openal_backend.h"

namespace gp::audio {

enum class Backend { OpenAL, Headless };

// What a sound is, for the player's two volumes: music (and ambience) or an effect.
enum class Group { Effects, Music };

class AudioSystem {
 public:
  // ASSET_DIR holds the sounds/ folder. OPENAL applies to the OpenAL backend only.
  static std::unique_ptr<AudioSystem> create(Backend backend, std::string assetDir, OpenALOptions openal = {});
  // Takes a backend made elsewhere (tests).
  AudioSystem(std::unique_ptr<AudioBackend> backend, std::string assetDir);

  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }
  const std::string& assetDir() const { return assetDir_; }

  // The clip NAME, loaded once; 0 (with one log line per name) when it is missing or bad.
  ClipId clip(const std::string& name);
  // Adds decoded data under its name (replacing nothing: an existing name keeps its clip).
  ClipId addClip(const ClipData& data);

  SourceId createSource() { return backend_->createSource(); }
  void destroySource(SourceId s) { backend_->destroySource(s); }
  const SourceState* source(SourceId s) const { return backend_->source(s); }
  void setClip(SourceId s, ClipId c) { backend_->setClip(s, c); }
  void setVolume(SourceId s, float v) { backend_->setVolume(s, v); }
  void setPitch(SourceId s, float p) { backend_->setPitch(s, p); }
  void setLoop(SourceId s, bool on) { backend_->setLoop(s, on); }
  void setMute(SourceId s, bool on) { backend_->setMute(s, on); }
  void setPosition(SourceId s, glm::vec3 p) { backend_->setPosition(s, p); }
  void setSpatial(SourceId s, bool on) { backend_->setSpatial(s, on); }
  // Traced when the source loops and really starts (a clip is set).
  void play(SourceId s);
  void pause(SourceId s) { backend_->pause(s); }
  void stop(SourceId s) { backend_->stop(s); }
  bool isPlaying(SourceId s) const { return backend_->isPlaying(s); }
  double time(SourceId s) const { return backend_->time(s); }

  // Traced for every clip that exists.
  void playOneShot(ClipId clip, glm::vec3 position, float volume);

  // The player's volume of a group, 0..1 (1 at start). Sources and one-shots of the group are
  // sent their own volume times it: a source picks a change up at its next frame.
  void setGroupVolume(Group g, float v);
  float groupVolume(Group g) const { return groups_[g == Group::Music ? 1 : 0]; }

  void setMasterVolume(float v) { backend_->setMasterVolume(v); }
  float masterVolume() const { return backend_->masterVolume(); }
  void setListener(const ListenerPose& pose) { backend_->setListener(pose); }
  void pauseAll() { backend_->pauseAll(); }
  void resumeAll() { backend_->resumeAll(); }
  void update(float dt) { backend_->update(dt); }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::string assetDir_;
  std::map<std::string, ClipId> clips_;  // 0 remembers a name that failed
  float groups_[2] = {1, 1};
};

}  // namespace gp::audio
