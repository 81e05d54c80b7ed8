/*
 * Resolves sound names to backend clips and decides which sounds are traced. A name is looked up
 * on disk once, and the resulting id, or 0 for a failure, is kept in the clip map for later calls.
 * The backend is chosen at creation, with the headless one standing in when the OpenAL entry point
 * can't be found. Group volumes are only stored here; callers multiply them in before sending a
 * volume.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/headless_backend.h"
#include "engine/core/desktop_module.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

// Linked in where the platform backends are (tests); the game finds it in the desktop module.
extern "C" gp::audio::AudioBackend* gp_new_openal_backend(const gp::audio::OpenALOptions* options) __attribute__((weak));

namespace gp::audio {
namespace {

void traceSound(const std::string& clip, float volume) {
  if (!trace::enabled()) return;
  // Rounded so 0.7f reads as 0.7 in the trace.
  trace::emit("sound", {{"clip", clip}, {"volume", std::round(double(volume) * 1e6) / 1e6}});
}

std::unique_ptr<AudioBackend> openALBackend(const OpenALOptions& options) {
  using Make = AudioBackend* (*)(const OpenALOptions*);
  // The symbol is weak, so it is null when the backend isn't linked in; only then is the desktop
  // module asked.
  Make make = gp_new_openal_backend;
  std::string error;
  if (!make) make = reinterpret_cast<Make>(desktopModuleSymbol("gp_new_openal_backend", error));
  if (make) return std::unique_ptr<AudioBackend>(make(&options));
  logLine("Audio: " + error + ", running silent");
  return std::make_unique<HeadlessBackend>();
}

// Rejects separators and dot names so that a lookup stays directly inside the sounds folder.
bool validName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::create(Backend backend, std::string assetDir, OpenALOptions openal) {
  std::unique_ptr<AudioBackend> b;
  if (backend == Backend::OpenAL)
    b = openALBackend(openal);
  else
    b = std::make_unique<HeadlessBackend>();
  return std::make_unique<AudioSystem>(std::move(b), std::move(assetDir));
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::string assetDir)
    : backend_(std::move(backend)), assetDir_(std::move(assetDir)) {}

ClipId AudioSystem::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  ClipId id = 0;
  if (!validName(name)) {
    logLine("Audio: \"" + name + "\" is not a sound name");
  } else {
    std::filesystem::path dir = std::filesystem::path(assetDir_) / "sounds";
    std::filesystem::path file;
    // The order matters: with both brake.ogg and brake.wav present, the .ogg is used.
    for (const char* ext : {".ogg", ".wav"}) {
      std::error_code ec;
      // The error_code overload reports a file system error as false instead of throwing.
      if (std::filesystem::is_regular_file(dir / (name + ext), ec)) {
        file = dir / (name + ext);
        break;
      }
    }
    if (file.empty()) {
      logLine("Audio: no sound \"" + name + "\" (looked for " + (dir / name).string() + ".ogg and .wav)");
    } else {
      // Only a backend that plays the samples waits for them to be decoded.
      ClipResult r = backend_->playsSamples() ? loadClipFile(file.string()) : probeClipFile(file.string());
      if (!r.ok())
        logLine(r.error);
      else
        id = backend_->loadClip(r.clip);
    }
  }
  // Failures are stored too, so a missing sound costs one search and one log line, not one per
  // call.
  clips_[name] = id;
  return id;
}

ClipId AudioSystem::addClip(const ClipData& data) {
  auto it = clips_.find(data.name);
  // A remembered failure (0) doesn't count as existing, so data can still be added under that
  // name.
  if (it != clips_.end() && it->second) return it->second;
  ClipId id = backend_->loadClip(data);
  clips_[data.name] = id;
  return id;
}

void AudioSystem::play(SourceId s) {
  backend_->play(s);
  // Read after playing, since a source without a clip stays stopped and must not be traced.
  const SourceState* st = backend_->source(s);
  if (st && st->loop && st->playback == Playback::Playing)
    traceSound(backend_->clipName(st->clip), st->volume);
}

void AudioSystem::setGroupVolume(Group g, float v) {
  // 1.7 becomes 1 and -0.2 becomes 0; NaN, which clamp would let through, and infinities become 1.
  groups_[g == Group::Music ? 1 : 0] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void AudioSystem::playOneShot(ClipId clip, glm::vec3 position, float volume) {
  std::string name = backend_->clipName(clip);
  // No name means no such clip, as with id 0 from a failed lookup, so nothing is played or traced.
  if (name.empty()) return;
  backend_->playOneShot(clip, position, volume);
  traceSound(name, clampVolume(volume));
}

}  // namespace gp::audio
