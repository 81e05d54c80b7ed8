/*
 * Source calls look the source up in model_, change it and then pass through record(), so a logged
 * entry shows the state after the change; destroySource works the other way round. Except in
 * destroySource, a source the model doesn't know ends the call before record(), leaving neither an
 * entry nor a count. Queries read model_ and are not recorded.
 */
#include "engine/audio/headless_backend.h"

namespace gp::audio {

// Source 0 is never in the model, so such calls get no clip or loop here and the caller fills in
// the clip through the returned reference. That reference points into calls_, so use it before the
// next record() or clearCalls().
AudioCall& HeadlessBackend::record(const char* op, SourceId source, float value, glm::vec3 position) {
  auto it = counts_.find(std::string_view(op));
  if (it == counts_.end()) it = counts_.emplace(op, 0).first;
  ++it->second;
  // Dropping the oldest entry before the push holds the log at kKeptCalls; counts_ is untouched,
  // so after 5000 plays count("play") is 5000 while callsOf("play") returns 4096.
  if (calls_.size() >= kKeptCalls) calls_.pop_front();
  AudioCall c;
  c.op = op;
  c.source = source;
  c.value = value;
  c.position = position;
  if (const SourceState* s = model_.find(source)) {
    c.clip = model_.clipName(s->clip);
    c.loop = s->loop;
  }
  calls_.push_back(std::move(c));
  return calls_.back();
}

size_t HeadlessBackend::count(std::string_view op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

std::vector<AudioCall> HeadlessBackend::callsOf(std::string_view op) const {
  std::vector<AudioCall> out;
  for (const AudioCall& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

ClipId HeadlessBackend::loadClip(const ClipData& clip) {
  // Tests the frame count, not the samples, so a probed clip loads. A refused clip gets id 0 and
  // no entry.
  if (clip.frames() == 0 || clip.sampleRate <= 0 || clip.channels <= 0) return 0;
  ClipId id = model_.addClip(clip.name, clip.length);
  record("loadClip", 0).clip = clip.name;
  return id;
}

SourceId HeadlessBackend::createSource() {
  SourceId id = model_.addSource();
  record("createSource", id);
  return id;
}

void HeadlessBackend::destroySource(SourceId source) {
  // Recorded before the removal, while record() can still read the source's clip and loop flag.
  record("destroySource", source);
  model_.removeSource(source);
}

void HeadlessBackend::setClip(SourceId source, ClipId clip) {
  SourceState* s = model_.find(source, "setClip");
  if (!s) return;
  model_.stop(*s);
  // An unknown clip id becomes 0, which leaves the source without a clip.
  s->clip = model_.hasClip(clip) ? clip : 0;
  record("setClip", source);
}

void HeadlessBackend::setVolume(SourceId source, float volume) {
  SourceState* s = model_.find(source, "setVolume");
  if (!s) return;
  s->volume = clampVolume(volume);
  // Logs the clamped value: setVolume(1.5) is recorded as 1.0.
  record("setVolume", source, s->volume);
}

void HeadlessBackend::setPitch(SourceId source, float pitch) {
  SourceState* s = model_.find(source, "setPitch");
  if (!s) return;
  s->pitch = clampPitch(pitch);
  record("setPitch", source, s->pitch);
}

void HeadlessBackend::setLoop(SourceId source, bool loop) {
  SourceState* s = model_.find(source, "setLoop");
  if (!s) return;
  s->loop = loop;
  record("setLoop", source, loop);
}

void HeadlessBackend::setMute(SourceId source, bool mute) {
  SourceState* s = model_.find(source, "setMute");
  if (!s) return;
  s->mute = mute;
  record("setMute", source, mute);
}

void HeadlessBackend::setPosition(SourceId source, glm::vec3 position) {
  SourceState* s = model_.find(source, "setPosition");
  if (!s) return;
  s->position = position;
  record("setPosition", source, 0, position);
}

void HeadlessBackend::setSpatial(SourceId source, bool spatial) {
  SourceState* s = model_.find(source, "setSpatial");
  if (!s) return;
  s->spatial = spatial;
  record("setSpatial", source, spatial);
}

void HeadlessBackend::play(SourceId source) {
  SourceState* s = model_.find(source, "play");
  if (!s) return;
  model_.play(*s);
  // Recorded even when the source has no clip and the model left it stopped.
  record("play", source, s->volume, s->position);
}

void HeadlessBackend::pause(SourceId source) {
  SourceState* s = model_.find(source, "pause");
  if (!s) return;
  model_.pause(*s);
  record("pause", source);
}

void HeadlessBackend::stop(SourceId source) {
  SourceState* s = model_.find(source, "stop");
  if (!s) return;
  model_.stop(*s);
  record("stop", source);
}

bool HeadlessBackend::isPlaying(SourceId source) const {
  const SourceState* s = model_.find(source);
  // A source held by pauseAll still counts as playing, since allPaused leaves its playback state
  // alone.
  return s && s->playback == Playback::Playing;
}

double HeadlessBackend::time(SourceId source) const {
  const SourceState* s = model_.find(source);
  return s ? s->time : 0.0;
}

void HeadlessBackend::playOneShot(ClipId clip, glm::vec3 position, float volume) {
  if (!model_.hasClip(clip)) return;
  model_.addOneShot(clip);
  // There is no source to take the clip name from, so it is set on the returned entry.
  record("playOneShot", 0, clampVolume(volume), position).clip = model_.clipName(clip);
}

void HeadlessBackend::setMasterVolume(float volume) {
  model_.master = clampVolume(volume);
  record("setMasterVolume", 0, model_.master);
}

void HeadlessBackend::setListener(const ListenerPose& pose) {
  model_.listener = pose;
  record("setListener", 0, 0, pose.position);
}

void HeadlessBackend::pauseAll() {
  model_.allPaused = true;
  record("pauseAll", 0);
}

void HeadlessBackend::resumeAll() {
  model_.allPaused = false;
  record("resumeAll", 0);
}

}  // namespace gp::audio
