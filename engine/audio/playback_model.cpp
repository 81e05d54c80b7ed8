/*
 * Holds clips and sources in maps under ids that count up from 1, leaving 0 free to mean none.
 * Backends change a source through the pointer find() returns, and play, pause and stop move it
 * between its three states. advance() is the simulated clock, which moves sources and one-shots
 * along.
 */
#include "engine/audio/playback_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace gp::audio {

// Clamping would let NaN through, so it is caught first. Infinity also gives 0, not 1.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// The floor of 0.01 keeps the pitch positive, so simulated time always moves forward.
float clampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.01f, 4.0f) : 1.0f; }

ClipId PlaybackModel::addClip(std::string name, double length) {
  ClipId id = nextClip_++;
  clips_[id] = Clip{std::move(name), length};
  return id;
}

double PlaybackModel::clipLength(ClipId clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? 0.0 : it->second.length;
}

std::string PlaybackModel::clipName(ClipId clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? std::string() : it->second.name;
}

SourceId PlaybackModel::addSource() {
  SourceId id = nextSource_++;
  sources_[id] = SourceState{};
  return id;
}

bool PlaybackModel::removeSource(SourceId source) { return sources_.erase(source) != 0; }

SourceState* PlaybackModel::find(SourceId source, const char* op) {
  if (source == 0) return nullptr;
  auto it = sources_.find(source);
  if (it == sources_.end()) {
    logLine(std::string("Audio ") + op + ": no sound source " + std::to_string(source));
    return nullptr;
  }
  return &it->second;
}

const SourceState* PlaybackModel::find(SourceId source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

void PlaybackModel::play(SourceState& s) {
  if (!hasClip(s.clip)) return;
  // Only a paused source keeps its time; play on one already playing starts it over.
  if (s.playback != Playback::Paused) s.time = 0;
  s.playback = Playback::Playing;
}

void PlaybackModel::pause(SourceState& s) {
  if (s.playback == Playback::Playing) s.playback = Playback::Paused;
}

void PlaybackModel::stop(SourceState& s) {
  s.playback = Playback::Stopped;
  s.time = 0;
}

void PlaybackModel::addOneShot(ClipId clip) {
  double length = clipLength(clip);
  // A clip of unknown or zero length is never counted as in flight.
  if (length > 0) oneShots_.push_back(length);
}

void PlaybackModel::advance(float dt) {
  // Written as a negation so that NaN is turned away along with 0 and negative steps.
  if (allPaused || !(dt > 0)) return;
  for (auto& [id, s] : sources_) {
    if (s.playback != Playback::Playing) continue;
    double length = clipLength(s.clip);
    // Pitch scales the speed: 0.5 s at pitch 2 moves the clip on by 1 s.
    s.time += double(dt) * s.pitch;
    if (s.time < length) continue;
    if (s.loop && length > 0) {
      // Keeps the overshoot, even over several loops: 4.5 s in a 2 s clip becomes 0.5. The length
      // test above avoids fmod by 0, which gives NaN.
      s.time = std::fmod(s.time, length);
    } else {
      s.playback = Playback::Stopped;
      s.time = 0;
    }
  }
  for (double& left : oneShots_) left -= dt;
  std::erase_if(oneShots_, [](double left) { return left <= 0; });
}

}  // namespace gp::audio
