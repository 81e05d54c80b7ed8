/*
 * Components that turn fields on game objects into calls on the world's audio system. Callers only
 * change fields; the backend source is created by the first play(), and from then on lateUpdate()
 * forwards whatever differs from the values last sent. play() sends everything at once, so it
 * doesn't depend on that record. One-shots bypass the source and go straight to the audio system.
 * Without an audio service, sounds and settings are dropped and the volume getters return
 * fallbacks.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace gp {
namespace {
// Null when the world has no audio service, so callers check the result before use.
audio::AudioSystem* sys(const Component& c) { return c.world().services().audio; }
}  // namespace

GP_REGISTER(AudioSource) {
  c.field("clip", &AudioSource::clip).clip();
  c.field("volume", &AudioSource::volume);
  c.field("pitch", &AudioSource::pitch);
  c.field("loop", &AudioSource::loop);
  c.field("mute", &AudioSource::mute);
  c.field("playOnAwake", &AudioSource::playOnAwake);
  c.field("spatial", &AudioSource::spatial);
  c.field("music", &AudioSource::music);
  c.op("play", &AudioSource::play);
  c.op("stop", &AudioSource::stop);
  c.op("pause", &AudioSource::pause);
}
GP_REGISTER(AudioListener) {}

void AudioSource::awake() {}

// Runs on every enable, not just the first, so with playOnAwake the clip starts over each time the
// object is shown again.
void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::play() {
  audio::AudioSystem* a = sys(*this);
  if (!a) return;
  if (source_ <= 0) source_ = a->createSource();
  if (boundClip_ != clip) {
    // An empty name maps straight to clip 0; looking it up would log it as a bad sound name.
    a->setClip(source_, clip.empty() ? 0 : a->clip(clip));
    boundClip_ = clip;
  }
  // Must come before play(), which reads the source's loop flag and volume for its trace.
  sendChanges(true);
  a->setSpatial(source_, spatial);
  // play() alone resumes a paused source, as unPause() relies on; stopping first makes it start
  // from the beginning.
  a->stop(source_);
  a->play(source_);
}

void AudioSource::pause() {
  if (audio::AudioSystem* a = sys(*this); a && source_ > 0) a->pause(source_);
}

void AudioSource::unPause() {
  audio::AudioSystem* a = sys(*this);
  if (!a || source_ <= 0) return;
  const audio::SourceState* st = a->source(source_);
  // Only a paused source is resumed; a stopped one stays silent.
  if (st && st->playback == audio::Playback::Paused) a->play(source_);
}

void AudioSource::stop() {
  if (audio::AudioSystem* a = sys(*this); a && source_ > 0) a->stop(source_);
}

bool AudioSource::isPlaying() const {
  audio::AudioSystem* a = sys(*this);
  return a && source_ > 0 && a->isPlaying(source_);
}

void AudioSource::playOneShot(const std::string& c, float volumeScale) {
  audio::AudioSystem* a = sys(*this);
  // The source's mute flag doesn't reach one-shots, so it is checked here.
  if (!a || mute) return;
  a->playOneShot(a->clip(c), transform().position(), heardVolume() * volumeScale);
}

float AudioSource::heardVolume() const {
  audio::AudioSystem* a = sys(*this);
  // A volume of 0.8 with the music group at 0.5 gives 0.4.
  return a ? volume * a->groupVolume(music ? audio::Group::Music : audio::Group::Effects) : volume;
}

void AudioSource::playClipAtPoint(const Component& caller, const std::string& c, const Vec3& position, float v) {
  audio::AudioSystem* a = sys(caller);
  if (!a) return;
  a->playOneShot(a->clip(c), position, v * a->groupVolume(audio::Group::Effects));
}

void AudioSource::lateUpdate() {
  audio::AudioSystem* a = sys(*this);
  // Nothing to update until play() has created a source.
  if (!a || source_ <= 0) return;
  if (boundClip_ != clip) {
    a->setClip(source_, clip.empty() ? 0 : a->clip(clip));
    boundClip_ = clip;
  }
  sendChanges(false);
}

void AudioSource::sendChanges(bool all) {
  audio::AudioSystem* a = sys(*this);
  // Compares the product, so a changed group volume is sent even when the field stays the same.
  if (const float v = heardVolume(); all || v != sent_.volume) a->setVolume(source_, sent_.volume = v);
  if (all || pitch != sent_.pitch) a->setPitch(source_, sent_.pitch = pitch);
  if (all || loop != sent_.loop) a->setLoop(source_, sent_.loop = loop);
  if (all || mute != sent_.mute) a->setMute(source_, sent_.mute = mute);
  // Sources that aren't spatial get their position only from play().
  if (all || spatial) {
    const Vec3 p = transform().position();
    if (all || p != sent_.position) a->setPosition(source_, sent_.position = p);
  }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
  if (audio::AudioSystem* a = sys(*this); a && source_ > 0) a->destroySource(source_);
  // Back to the "no source" value that the other methods test for.
  source_ = -1;
}

void AudioListener::lateUpdate() {
  audio::AudioSystem* a = sys(*this);
  if (!a) return;
  // Sits on the camera objects: the visible one is the active camera.
  const Transform& t = transform();
  a->setListener(audio::ListenerPose{t.position(), t.forward(), t.up()});
}

void AudioListener::setVolume(const Component& caller, float v) {
  if (audio::AudioSystem* a = sys(caller)) a->setMasterVolume(std::clamp(v, 0.0f, 1.0f));
}

void AudioListener::setGroupVolume(const Component& caller, bool music, float v) {
  if (audio::AudioSystem* a = sys(caller)) a->setGroupVolume(music ? audio::Group::Music : audio::Group::Effects, v);
}

float AudioListener::groupVolume(const Component& caller, bool music) {
  audio::AudioSystem* a = sys(caller);
  return a ? a->groupVolume(music ? audio::Group::Music : audio::Group::Effects) : 1.0f;
}

float AudioListener::volume(const Component& caller) {
  audio::AudioSystem* a = sys(caller);
  return a ? a->masterVolume() : 1.0f;
}

void AudioListener::setPaused(const Component& caller, bool paused) {
  audio::AudioSystem* a = sys(caller);
  if (!a) return;
  if (paused)
    a->pauseAll();
  else
    a->resumeAll();
}

}  // namespace gp
