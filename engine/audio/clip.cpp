/*
 * Turns WAV and Ogg Vorbis bytes into 16-bit interleaved clips, or into probed ones that carry
 * only format and length. readClipFile loads a file and picks the parser from its first four
 * bytes, not its extension; the public functions are thin entries to it or to the parsers. Bad
 * input comes back as a ClipResult with an error text rather than an exception. Both formats
 * accept mono and stereo only.
 */
#include "engine/audio/clip.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/core/resources.h"

namespace gp::audio {
namespace {

// Bytes 44 AC 00 00 give 0x0000AC44, which is 44100. The top byte is widened to unsigned first, as
// shifting an int by 24 could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

ClipResult fail(const std::string& name, const std::string& what) {
  ClipResult r;
  r.error = "Cannot decode sound \"" + name + "\": " + what;
  return r;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// DECODE false: the same checks, the frame count from the data chunk's size, no samples.
ClipResult parseWav(std::span<const uint8_t> b, const std::string& name, bool decode) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail(name, "not a RIFF/WAVE file");
  bool haveFmt = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    uint32_t size = le32(h + 4);
    size_t body = pos + 8;
    // The loop condition ensures body is at most b.size(), so the subtraction cannot wrap, whereas
    // body + size could on a 32-bit size_t.
    if (size > b.size() - body) return fail(name, "chunk \"" + std::string(reinterpret_cast<const char*>(h), 4) + "\" is truncated");
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16) return fail(name, "fmt chunk is too short");
      const uint8_t* f = b.data() + body;
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      bits = le16(f + 14);
      // Extensible files keep the real format in the sub-format; a shorter chunk leaves 0xFFFE,
      // which the PCM check rejects.
      if (format == kFormatExtensible && size >= 40) format = le16(f + 24);  // sub-format GUID's first word
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFmt) return fail(name, "data chunk before the fmt chunk");
      if (format != kFormatPcm) return fail(name, "only PCM WAV is supported (format " + std::to_string(format) + ")");
      if (channels != 1 && channels != 2) return fail(name, std::to_string(channels) + " channels (mono or stereo only)");
      if (bits != 8 && bits != 16) return fail(name, std::to_string(bits) + "-bit samples (8 or 16 only)");
      if (rate == 0 || rate > 384000) return fail(name, "bad sample rate " + std::to_string(rate));
      size_t frameBytes = size_t(channels) * (bits / 8);
      // A trailing partial frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
      // frames.
      size_t frames = size / frameBytes;
      ClipResult r;
      if (!decode) {
        r.clip = makeProbedClip(name, int(rate), channels, frames);
        return r;
      }
      const uint8_t* d = b.data() + body;
      size_t count = frames * channels;
      std::vector<int16_t> samples(count);
      // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
      // becomes 32512; 16-bit ones are already signed.
      for (size_t i = 0; i < count; ++i)
        samples[i] = bits == 8 ? int16_t((int(d[i]) - 128) << 8) : int16_t(le16(d + 2 * i));
      r.clip = makeClip(name, int(rate), channels, std::move(samples));
      return r;
    }
    // Odd-sized chunks are followed by a pad byte: a 5-byte body at 20 puts the next chunk at 26.
    pos = body + size + (size & 1);
  }
  return fail(name, haveFmt ? "no data chunk" : "no fmt chunk");
}

// The frame count of an Ogg Vorbis stream from its headers and its last page's granule
// position; a stream whose length cannot be read that way is decoded.
ClipResult probeOgg(std::span<const uint8_t> b, const std::string& name) {
  if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return fail(name, "not an Ogg file");
  if (b.size() > size_t(INT32_MAX)) return fail(name, "file too large");
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), int(b.size()), &error, nullptr);
  if (!v) return fail(name, "not a valid Ogg Vorbis stream");
  // info is a copy, so it stays valid after the close.
  stb_vorbis_info info = stb_vorbis_get_info(v);
  unsigned frames = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  if (info.channels != 1 && info.channels != 2)
    return fail(name, std::to_string(info.channels) + " channels (mono or stereo only)");
  if (frames == 0) return decodeOgg(b, name);
  ClipResult r;
  r.clip = makeProbedClip(name, int(info.sample_rate), info.channels, frames);
  return r;
}

ClipResult readClipFile(const std::string& path, bool decode) {
  // text must outlive bytes, which only points into it; the parsed clips hold copies of the
  // samples.
  const std::optional<std::string> text = readTextFile(path);
  if (!text) return fail(path, "cannot open the file");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  // sounds/brake.ogg is named brake, the same name AudioSystem looks it up by.
  std::string name = std::filesystem::path(path).stem().string();
  ClipResult r;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    r = decode ? decodeOgg(bytes, name) : probeOgg(bytes, name);
  else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
    r = parseWav(bytes, name, decode);
  else
    return fail(path, bytes.empty() ? "the file is empty" : "neither WAV nor Ogg Vorbis");
  // Parser errors name only the stem, so the path is added here; the direct fail calls already
  // contain it.
  if (!r.ok()) r.error += " (" + path + ")";
  return r;
}

}  // namespace

ClipData makeClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples) {
  ClipData c;
  c.name = std::move(name);
  c.sampleRate = sampleRate;
  c.channels = channels;
  c.samples = std::move(samples);
  // Counted from c.samples because the argument has been moved from. 88200 stereo samples at 44100
  // Hz give 44100 frames and a length of 1 second.
  c.frameCount = channels > 0 ? c.samples.size() / size_t(channels) : 0;
  c.length = sampleRate > 0 ? double(c.frameCount) / sampleRate : 0.0;
  return c;
}

ClipData makeProbedClip(std::string name, int sampleRate, int channels, size_t frames) {
  ClipData c;
  c.name = std::move(name);
  c.sampleRate = sampleRate;
  c.channels = channels;
  c.frameCount = frames;
  c.length = sampleRate > 0 ? double(frames) / sampleRate : 0.0;
  return c;
}

ClipResult decodeWav(std::span<const uint8_t> b, const std::string& name) { return parseWav(b, name, true); }

ClipResult decodeOgg(std::span<const uint8_t> b, const std::string& name) {
  if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return fail(name, "not an Ogg file");
  if (b.size() > size_t(INT32_MAX)) return fail(name, "file too large");
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(b.data(), int(b.size()), &channels, &rate, &out);
  if (frames < 0 || !out) {
    std::free(out);
    return fail(name, "not a valid Ogg Vorbis stream");
  }
  if (channels != 1 && channels != 2) {
    std::free(out);
    return fail(name, std::to_string(channels) + " channels (mono or stereo only)");
  }
  // frames counts per channel, so 100 stereo frames copy 200 values. The library allocated the
  // buffer with malloc, so each path out of here has to free it.
  std::vector<int16_t> samples(out, out + size_t(frames) * channels);
  std::free(out);
  ClipResult r;
  r.clip = makeClip(name, rate, channels, std::move(samples));
  return r;
}

ClipResult loadClipFile(const std::string& path) { return readClipFile(path, true); }

ClipResult probeClipFile(const std::string& path) { return readClipFile(path, false); }

}  // namespace gp::audio
