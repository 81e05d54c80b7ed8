#pragma once
// Decoded sound clips: 16-bit PCM in memory, from WAV (PCM 8/16-bit) or Ogg Vorbis (stb_vorbis).
// A clip can also be probed: its format and length without the samples (a backend that never
// plays them).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gp::audio {

struct ClipData {
  std::string name;              // the clip's name (file stem for files)
  int sampleRate = 0;            // frames per second
  int channels = 0;              // 1 mono, 2 stereo
  std::vector<int16_t> samples;  // interleaved; empty for a probed clip
  size_t frameCount = 0;         // frames in the clip, decoded or probed
  double length = 0;             // seconds

  size_t frames() const { return frameCount; }
};

// A decode either yields a clip or says what is wrong (error non-empty).
struct ClipResult {
  ClipData clip;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Builds a clip from interleaved samples (length from the frame count).
ClipData makeClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
// A probed clip: no samples, FRAMES long.
ClipData makeProbedClip(std::string name, int sampleRate, int channels, size_t frames);

// Decoders for bytes already in memory; `name` is used in the clip and in error texts.
ClipResult decodeWav(std::span<const uint8_t> bytes, const std::string& name);
ClipResult decodeOgg(std::span<const uint8_t> bytes, const std::string& name);

// Reads PATH and decodes it by its content (RIFF/WAVE or OggS); the clip is named after the
// file stem. Errors name the path.
ClipResult loadClipFile(const std::string& path);
// As loadClipFile, with the same errors, but without decoding: the rate, the channels and the
// frame count come from the WAV header or the Ogg stream's last page, which for every file the
// encoder writes equals what the decoder yields.
ClipResult probeClipFile(const std::string& path);

}  // namespace gp::audio
