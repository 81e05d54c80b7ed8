#pragma once
// Audio without a device: keeps every setting, simulates playback time in update(dt) and
// records the calls in order, so tests can assert on what the game asked for. A run of any
// length stays small: the most recent kKeptCalls calls are kept, and a count of every operation.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/playback_model.h"

namespace gp::audio {

struct AudioCall {
  std::string op;         // the backend operation, e.g. "play", "playOneShot", "setVolume"
  SourceId source = 0;    // 0 for calls without a source
  std::string clip;       // the clip involved (the source's clip for play/pause/stop)
  float value = 0;        // volume, pitch, master volume, or 1/0 for flags
  bool loop = false;      // the source's loop flag at the time of the call
  glm::vec3 position{0.0f};
};

class HeadlessBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "headless"; }

  ClipId loadClip(const ClipData& clip) override;
  bool playsSamples() const override { return false; }
  double clipLength(ClipId clip) const override { return model_.clipLength(clip); }
  std::string clipName(ClipId clip) const override { return model_.clipName(clip); }

  SourceId createSource() override;
  void destroySource(SourceId source) override;
  const SourceState* source(SourceId source) const override { return model_.find(source); }

  void setClip(SourceId source, ClipId clip) override;
  void setVolume(SourceId source, float volume) override;
  void setPitch(SourceId source, float pitch) override;
  void setLoop(SourceId source, bool loop) override;
  void setMute(SourceId source, bool mute) override;
  void setPosition(SourceId source, glm::vec3 position) override;
  void setSpatial(SourceId source, bool spatial) override;

  void play(SourceId source) override;
  void pause(SourceId source) override;
  void stop(SourceId source) override;
  bool isPlaying(SourceId source) const override;
  double time(SourceId source) const override;

  void playOneShot(ClipId clip, glm::vec3 position, float volume) override;
  int activeOneShots() const override { return model_.oneShots(); }

  void setMasterVolume(float volume) override;
  float masterVolume() const override { return model_.master; }
  void setListener(const ListenerPose& pose) override;
  ListenerPose listener() const override { return model_.listener; }

  void pauseAll() override;
  void resumeAll() override;
  bool allPaused() const override { return model_.allPaused; }

  void update(float dt) override { model_.advance(dt); }

  static constexpr size_t kKeptCalls = 4096;
  // The most recent calls, oldest first.
  const std::deque<AudioCall>& calls() const { return calls_; }
  void clearCalls() {
    calls_.clear();
    counts_.clear();
  }
  // The kept calls of one operation, in order.
  std::vector<AudioCall> callsOf(std::string_view op) const;
  // Calls of one operation since the start (or clearCalls), kept or not.
  size_t count(std::string_view op) const;

 private:
  AudioCall& record(const char* op, SourceId source, float value = 0, glm::vec3 position = glm::vec3(0.0f));
  PlaybackModel model_;
  std::deque<AudioCall> calls_;
  std::map<std::string, size_t, std::less<>> counts_;
};

}  // namespace gp::audio
