/*
 * Pairs each model_ source with an OpenAL source when a context exists, and falls back to model_
 * alone when none could be made. Setters store the value in model_ first and then push it to
 * OpenAL, so settings survive in silent mode. With a device, OpenAL decides when a sound ends, and
 * update() copies that back into model_, so it has to run regularly for the stored playback state
 * to stay right. One-shots use a separate pool of voices that grows on demand and is reused.
 * context_ is settled in the constructor and tells the two modes apart from then on.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace gp::audio {
namespace {

// The game is left-handed (z forward), OpenAL right-handed: mirror z.
void toAL(glm::vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Unset, empty and "0" mean no; other values, even "false", turn the device off.
bool envNoDevice() {
  const char* v = std::getenv("GP_AUDIO_NO_DEVICE");
  return v && *v && std::string(v) != "0";
}

// Without a sound card libasound prints a dozen lines and OpenAL Soft its own errors while
// the device is looked for; the game says it once ("running silent"). A player's own
// ALSOFT_LOGLEVEL is kept.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietDeviceSearch() {
  static bool done = false;
  if (done) return;
  done = true;
  // Has to be in place before the device is opened, because libasound prints during the search.
  snd_lib_error_set_handler(ignoreAlsaError);
  // The last argument 0 means an existing value is not overwritten.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}

// With the inverse clamped model and the default rolloff, gain is 5 / distance: full up to 5
// units, 0.5 at 10, and 0.01 from 500 onwards, where it stops falling.
constexpr float kReferenceDistance = 5.0f;
constexpr float kMaxDistance = 500.0f;

}  // namespace

// At least one voice is allowed, so a limit of 0 or less becomes 1.
OpenALBackend::OpenALBackend(OpenALOptions options) : maxOneShots_(std::max(1, options.maxOneShots)) {
  openDevice(options);
}

// Tries one way to get a device, then a context on it. A failure at either step ends with context_
// and renderFn_ null and the reason in the log, which is the silent state the other methods test
// for.
void OpenALBackend::openDevice(const OpenALOptions& options) {
  std::string why;
  quietDeviceSearch();
  if (options.noDevice || envNoDevice()) {
    why = "sound turned off";
  } else if (options.loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      why = "no ALC_SOFT_loopback";
    } else {
      // Extension functions are not linked directly, so they are fetched by name. Both are
      // required: a loopback device that can't be rendered from would be of no use.
      auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      renderFn_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
      device_ = open && renderFn_ ? open(nullptr) : nullptr;
      if (!device_) why = "cannot open a loopback device";
    }
  } else {
    device_ = alcOpenDevice(nullptr);
    if (!device_) why = "no sound device";
  }
  if (device_) {
    // Attribute lists are key and value pairs closed by a 0. A loopback context has to be told its
    // output format, and this one matches the stereo 16-bit frames render() promises. HRTF is off
    // so that the mix is plain stereo.
    ALCint loopAttrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, options.loopbackRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    // No effect sends: the game uses none, and each send is mixing state in every voice.
    ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context_ = alcCreateContext(device_, options.loopback ? loopAttrs : attrs);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      why = "cannot create an audio context";
      // The context goes before its device, and both pointers are cleared so that the silent check
      // below and the destructor see nothing to release.
      if (context_) alcDestroyContext(context_);
      context_ = nullptr;
      alcCloseDevice(device_);
      device_ = nullptr;
    }
  }
  if (!context_) {
    renderFn_ = nullptr;
    logLine("Audio: " + why + ", running silent");
    return;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, model_.master);
}

// Sources are deleted before buffers because OpenAL refuses to delete a buffer still attached to a
// source. The context must be current for the deletes and is released before it is destroyed.
OpenALBackend::~OpenALBackend() {
  if (!current()) return;
  for (auto& [id, src] : alSources_) alDeleteSources(1, &src);
  if (!oneShotVoices_.empty()) alDeleteSources(ALsizei(oneShotVoices_.size()), oneShotVoices_.data());
  for (auto& [id, buf] : buffers_) alDeleteBuffers(1, &buf);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// OpenAL calls act on the current context, so methods go through this before touching it. Another
// context made current in between is replaced by ours.
bool OpenALBackend::current() const {
  if (!context_) return false;
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  return true;
}

bool OpenALBackend::render(int16_t* out, int frames) {
  // renderFn_ is set only on loopback, so with a real device this returns false and leaves OUT
  // untouched.
  if (!renderFn_ || !current() || frames <= 0) return false;
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out, frames);
  return true;
}

ClipId OpenALBackend::loadClip(const ClipData& clip) {
  // Unlike the headless backend this needs the samples themselves, so a probed clip is refused, in
  // silent mode too.
  if (clip.samples.empty() || clip.sampleRate <= 0 || (clip.channels != 1 && clip.channels != 2)) {
    logLine("Audio: clip \"" + clip.name + "\" has no playable samples");
    return 0;
  }
  ALuint buf = 0;
  if (current()) {
    // Clears any earlier error, so the check after the upload reports only on this clip.
    alGetError();
    alGenBuffers(1, &buf);
    alBufferData(buf, clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buf);
      logLine("Audio: cannot upload clip \"" + clip.name + "\"");
      return 0;
    }
  }
  ClipId id = model_.addClip(clip.name, clip.length);
  // Silent mode has no buffer to store. With a context, every clip in model_ has an entry here,
  // which playOneShot relies on.
  if (buf) buffers_[id] = buf;
  return id;
}

SourceId OpenALBackend::createSource() {
  SourceId id = model_.addSource();
  if (current()) {
    ALuint src = 0;
    alGenSources(1, &src);
    alSourcef(src, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(src, AL_MAX_DISTANCE, kMaxDistance);
    alSources_[id] = src;
    // Pushes the model's defaults, so the new OpenAL source starts out equal to its SourceState.
    applySettings(id, *model_.find(id));
  }
  return id;
}

void OpenALBackend::destroySource(SourceId source) {
  auto it = alSources_.find(source);
  if (it != alSources_.end() && current()) {
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
  }
  // The map entry goes even if the context could not be used, so no later call finds a handle for
  // a removed source.
  if (it != alSources_.end()) alSources_.erase(it);
  model_.removeSource(source);
}

// Sends all settings at once, whichever one changed. Muting sets the gain to 0 and keeps the
// volume in the model, so playback runs on and unmuting restores the level.
void OpenALBackend::applySettings(SourceId source, const SourceState& s) {
  auto it = alSources_.find(source);
  if (it == alSources_.end() || !current()) return;
  ALuint src = it->second;
  ALfloat pos[3] = {0, 0, 0};
  if (s.spatial) toAL(s.position, pos);
  alSourcef(src, AL_GAIN, s.mute ? 0.0f : s.volume);
  alSourcef(src, AL_PITCH, s.pitch);
  alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  // A non-spatial source sits at (0, 0, 0) relative to the listener, so it follows the listener
  // and distance doesn't weaken it.
  alSourcei(src, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
  alSourcefv(src, AL_POSITION, pos);
}

void OpenALBackend::setClip(SourceId source, ClipId clip) {
  SourceState* s = model_.find(source, "setClip");
  if (!s) return;
  model_.stop(*s);
  s->clip = model_.hasClip(clip) ? clip : 0;
  auto it = alSources_.find(source);
  if (it == alSources_.end() || !current()) return;
  // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first. Buffer 0
  // detaches the old clip when the new id is unknown.
  alSourceStop(it->second);
  auto buf = buffers_.find(s->clip);
  alSourcei(it->second, AL_BUFFER, buf == buffers_.end() ? 0 : ALint(buf->second));
}

void OpenALBackend::setVolume(SourceId source, float volume) {
  SourceState* s = model_.find(source, "setVolume");
  if (!s) return;
  s->volume = clampVolume(volume);
  applySettings(source, *s);
}

void OpenALBackend::setPitch(SourceId source, float pitch) {
  SourceState* s = model_.find(source, "setPitch");
  if (!s) return;
  s->pitch = clampPitch(pitch);
  applySettings(source, *s);
}

void OpenALBackend::setLoop(SourceId source, bool loop) {
  SourceState* s = model_.find(source, "setLoop");
  if (!s) return;
  s->loop = loop;
  applySettings(source, *s);
}

void OpenALBackend::setMute(SourceId source, bool mute) {
  SourceState* s = model_.find(source, "setMute");
  if (!s) return;
  s->mute = mute;
  applySettings(source, *s);
}

void OpenALBackend::setPosition(SourceId source, glm::vec3 position) {
  SourceState* s = model_.find(source, "setPosition");
  if (!s) return;
  s->position = position;
  applySettings(source, *s);
}

void OpenALBackend::setSpatial(SourceId source, bool spatial) {
  SourceState* s = model_.find(source, "setSpatial");
  if (!s) return;
  s->spatial = spatial;
  applySettings(source, *s);
}

void OpenALBackend::play(SourceId source) {
  SourceState* s = model_.find(source, "play");
  if (!s) return;
  // The model decides first: without a clip it does not become Playing, and OpenAL is then left
  // alone.
  model_.play(*s);
  auto it = alSources_.find(source);
  // While everything is held, the source starts with resumeAll.
  if (s->playback == Playback::Playing && !model_.allPaused && it != alSources_.end() && current())
    alSourcePlay(it->second);
}

void OpenALBackend::pause(SourceId source) {
  SourceState* s = model_.find(source, "pause");
  if (!s) return;
  model_.pause(*s);
  auto it = alSources_.find(source);
  if (it != alSources_.end() && current()) alSourcePause(it->second);
}

void OpenALBackend::stop(SourceId source) {
  SourceState* s = model_.find(source, "stop");
  if (!s) return;
  model_.stop(*s);
  auto it = alSources_.find(source);
  if (it != alSources_.end() && current()) alSourceStop(it->second);
}

int OpenALBackend::alState(unsigned src) const {
  // Stays AL_STOPPED if there is no context to ask.
  ALint state = AL_STOPPED;
  if (current()) alGetSourcei(src, AL_SOURCE_STATE, &state);
  return state;
}

bool OpenALBackend::isPlaying(SourceId source) const {
  const SourceState* s = model_.find(source);
  if (!s) return false;
  auto it = alSources_.find(source);
  // During pauseAll OpenAL reports held sources as paused, so the model answers instead and they
  // still count as playing.
  if (it == alSources_.end() || !context_ || model_.allPaused) return s->playback == Playback::Playing;
  return alState(it->second) == AL_PLAYING;
}

double OpenALBackend::time(SourceId source) const {
  const SourceState* s = model_.find(source);
  if (!s) return 0.0;
  auto it = alSources_.find(source);
  // With a device the offset is read live and can be ahead of the time stored by the last
  // update().
  if (it == alSources_.end() || !current()) return s->time;
  ALfloat offset = 0;
  alGetSourcef(it->second, AL_SEC_OFFSET, &offset);
  return offset;
}

void OpenALBackend::playOneShot(ClipId clip, glm::vec3 position, float volume) {
  if (!model_.hasClip(clip)) return;
  if (!current()) {
    // Silent mode only counts down the clip's length; maxOneShots_ does not apply here.
    model_.addOneShot(clip);
    return;
  }
  ALuint voice = 0;
  // Takes the first voice that is neither playing nor paused. Paused ones are skipped because they
  // may be waiting for resumeAll.
  for (ALuint v : oneShotVoices_) {
    int st = alState(v);
    if (st != AL_PLAYING && st != AL_PAUSED) {
      voice = v;
      break;
    }
  }
  if (!voice) {
    if (int(oneShotVoices_.size()) >= maxOneShots_) return;  // every voice busy: this one is dropped
    alGenSources(1, &voice);
    alSourcef(voice, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(voice, AL_MAX_DISTANCE, kMaxDistance);
    oneShotVoices_.push_back(voice);
  }
  ALfloat pos[3];
  toAL(position, pos);
  // A reused voice still has its last one-shot's settings, so the buffer, gain and position are
  // set anew. Changing the buffer is allowed because the voice is not playing or paused.
  alSourcei(voice, AL_BUFFER, ALint(buffers_.at(clip)));
  alSourcef(voice, AL_GAIN, clampVolume(volume));
  alSourcef(voice, AL_PITCH, 1.0f);
  alSourcei(voice, AL_LOOPING, AL_FALSE);
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
  alSourcefv(voice, AL_POSITION, pos);
  if (model_.allPaused) {
    heldVoices_.push_back(voice);
    alSourcePause(voice);  // initial → paused: starts with resumeAll
  } else {
    alSourcePlay(voice);
  }
}

int OpenALBackend::activeOneShots() const {
  if (!context_) return model_.oneShots();
  // Paused voices count as active, since they still have sound left to play.
  return int(std::count_if(oneShotVoices_.begin(), oneShotVoices_.end(), [this](unsigned v) {
    int st = alState(v);
    return st == AL_PLAYING || st == AL_PAUSED;
  }));
}

void OpenALBackend::setMasterVolume(float volume) {
  model_.master = clampVolume(volume);
  if (current()) alListenerf(AL_GAIN, model_.master);
}

void OpenALBackend::setListener(const ListenerPose& pose) {
  model_.listener = pose;
  if (!current()) return;
  ALfloat pos[3], orient[6];
  toAL(pose.position, pos);
  // AL_ORIENTATION takes six values, forward then up, so the up vector is written from index 3.
  toAL(pose.forward, orient);
  toAL(pose.up, orient + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orient);
}

void OpenALBackend::pauseAll() {
  if (model_.allPaused) return;
  // Must come before allPaused is set, because update() does nothing after that. Otherwise a
  // source that had just ended would still be marked Playing, and resumeAll would start it again.
  update(0);  // settle which sources are still playing
  model_.allPaused = true;
  if (!current()) return;
  for (auto& [id, src] : alSources_)
    if (alState(src) == AL_PLAYING) alSourcePause(src);
  heldVoices_.clear();
  for (ALuint v : oneShotVoices_)
    if (alState(v) == AL_PLAYING) {
      alSourcePause(v);
      heldVoices_.push_back(v);
    }
}

void OpenALBackend::resumeAll() {
  if (!model_.allPaused) return;
  model_.allPaused = false;
  if (!current()) return;
  for (auto& [id, src] : alSources_) {
    const SourceState* s = model_.find(id);
    // Goes by the model's state, so sources paused one by one stay paused, while those asked to
    // play during the hold start now.
    if (s && s->playback == Playback::Playing) alSourcePlay(src);
  }
  for (ALuint v : heldVoices_)
    if (alState(v) == AL_PAUSED) alSourcePlay(v);
  heldVoices_.clear();
}

void OpenALBackend::update(float dt) {
  if (!context_) {
    model_.advance(dt);
    return;
  }
  // While held, OpenAL reports paused sources as not playing; going on would mark them stopped and
  // resumeAll would skip them.
  if (model_.allPaused || !current()) return;
  // The device plays on its own; mirror what it reports.
  for (auto& [id, src] : alSources_) {
    SourceState* s = model_.find(id, "update");
    if (!s || s->playback != Playback::Playing) continue;
    if (alState(src) == AL_PLAYING) {
      ALfloat offset = 0;
      alGetSourcef(src, AL_SEC_OFFSET, &offset);
      s->time = offset;
    } else {
      // The clip ran out on the device, so the model is stopped and its time goes back to 0.
      model_.stop(*s);
    }
  }
}

}  // namespace gp::audio

// C linkage keeps the symbol name unmangled, so it can be looked up by name. OPTIONS is
// dereferenced and must not be null.
extern "C" gp::audio::AudioBackend* gp_new_openal_backend(const gp::audio::OpenALOptions* options) {
  return new gp::audio::OpenALBackend(*options);
}
