#pragma once
// Bookkeeping shared by the audio backends: clips (name, length), sources and their settings,
// one-shots in flight, the master volume, the listener and the focus pause. It also simulates
// playback time, so a backend without a device still reports plausible isPlaying and time.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace gp::audio {

class PlaybackModel {
 public:
  ClipId addClip(std::string name, double length);
  bool hasClip(ClipId clip) const { return clips_.count(clip) != 0; }
  double clipLength(ClipId clip) const;
  std::string clipName(ClipId clip) const;

  SourceId addSource();
  bool removeSource(SourceId source);
  // nullptr for 0 (quietly) or an unknown id (with a log line naming OP).
  SourceState* find(SourceId source, const char* op);
  const SourceState* find(SourceId source) const;
  const std::map<SourceId, SourceState>& sources() const { return sources_; }

  void play(SourceState& s);  // no clip: stays stopped
  void pause(SourceState& s);
  void stop(SourceState& s);

  void addOneShot(ClipId clip);
  int oneShots() const { return int(oneShots_.size()); }

  float master = 1.0f;
  ListenerPose listener;
  bool allPaused = false;

  // Moves playback on by DT seconds (nothing while allPaused): looping sources wrap, others
  // stop at their clip's end; finished one-shots are dropped.
  void advance(float dt);

 private:
  struct Clip {
    std::string name;
    double length = 0;
  };
  std::map<ClipId, Clip> clips_;
  std::map<SourceId, SourceState> sources_;
  std::vector<double> oneShots_;  // seconds left
  ClipId nextClip_ = 1;
  SourceId nextSource_ = 1;
};

float clampVolume(float v);
float clampPitch(float p);

}  // namespace gp::audio
