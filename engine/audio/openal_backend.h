#pragma once
// Audio on OpenAL Soft. Without a sound device it runs silent (one log line, never a failure):
// every call still keeps its settings and playback time is simulated as in the headless backend.
// Tests render the real mixer deterministically through the ALC_SOFT_loopback extension.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/playback_model.h"

// OpenAL's handle types (as alc.h declares them), kept out of this header.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace gp::audio {

struct OpenALOptions {
  bool noDevice = false;   // run silent as if no device were found (also: GP_AUDIO_NO_DEVICE=1)
  bool loopback = false;   // mix into render() instead of a sound device
  int loopbackRate = 44100;
  int maxOneShots = 32;    // one-shot voices; a one-shot beyond them is dropped
};

class OpenALBackend : public AudioBackend {
 public:
  explicit OpenALBackend(OpenALOptions options = {});
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  std::string_view name() const override { return "openal"; }
  bool hasDevice() const { return context_ != nullptr; }
  // Loopback only: mixes FRAMES interleaved stereo 16-bit frames into OUT (2 * FRAMES values).
  bool render(int16_t* out, int frames);

  ClipId loadClip(const ClipData& clip) override;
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
  int activeOneShots() const override;

  void setMasterVolume(float volume) override;
  float masterVolume() const override { return model_.master; }
  void setListener(const ListenerPose& pose) override;
  ListenerPose listener() const override { return model_.listener; }

  void pauseAll() override;
  void resumeAll() override;
  bool allPaused() const override { return model_.allPaused; }

  void update(float dt) override;

 private:
  bool current() const;  // makes our context current; false when silent
  void openDevice(const OpenALOptions& options);
  void applySettings(SourceId source, const SourceState& s);
  int alState(unsigned name) const;

  PlaybackModel model_;
  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  void* renderFn_ = nullptr;  // alcRenderSamplesSOFT when on loopback
  int maxOneShots_ = 32;
  std::map<ClipId, unsigned> buffers_;
  std::map<SourceId, unsigned> alSources_;
  std::vector<unsigned> oneShotVoices_;
  std::vector<unsigned> heldVoices_;  // one-shots paused by pauseAll
};

}  // namespace gp::audio

// The backend made by name, for the engine to find it in the desktop module (see
// engine/core/desktop_module.h); the caller owns the result.
extern "C" gp::audio::AudioBackend* gp_new_openal_backend(const gp::audio::OpenALOptions* options);
