/*
 * Builds audio input for tests in memory and on disk, so that most cases need no committed sound
 * files. The put functions append little-endian fields to a byte vector, and wavBytes uses them to
 * lay out a complete WAV file whose header a test can make odd on purpose. Such bytes go straight
 * to a decoder or through writeFile into a TempDir, which deletes its folder when it goes out of
 * scope. sineClip skips the file format and makes a clip directly from samples.
 */
#pragma once
// Helpers for the audio tests: hand-written WAV bytes, sine clips, temporary asset folders.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/clip.h"

namespace gp::audio::testing {

// Low byte first, as WAV requires. Bits above the lowest 16 are dropped.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Reads exactly four characters, so the tag must have at least four; "fmt " needs its trailing
// space.
inline void putTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A RIFF/WAVE file; SAMPLES are raw values (0..255 for 8-bit, signed for 16-bit).
inline std::vector<uint8_t> wavBytes(int rate, int channels, int bits, const std::vector<int>& samples,
                                     uint16_t format = 1) {
  // The samples are encoded first because the header states their size in bytes.
  std::vector<uint8_t> data;
  for (int s : samples) {
    // Any depth other than 8 is written as 16-bit samples, so a header claiming 24 or 32 bits goes
    // with an empty sample list.
    if (bits == 8)
      data.push_back(uint8_t(s));
    else
      put16(data, uint16_t(int16_t(s)));
  }
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  // Counts everything after this field: "WAVE", the fmt chunk's header and body, the data chunk's
  // header and the samples. Four 16-bit samples give 36 + 8 = 44.
  put32(b, uint32_t(4 + 8 + 16 + 8 + data.size()));
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, format);
  put16(b, uint16_t(channels));
  put32(b, uint32_t(rate));
  // Bytes per second, then bytes per frame: 16-bit mono at 8000 Hz gives 16000 and 2.
  put32(b, uint32_t(rate * channels * bits / 8));
  put16(b, uint16_t(channels * bits / 8));
  put16(b, uint16_t(bits));
  putTag(b, "data");
  put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline ClipData sineClip(std::string name, double hz, double seconds, int rate = 44100, double amp = 0.25) {
  std::vector<int16_t> s(size_t(seconds * rate));
  // An amplitude of 1 is full scale at 32767, so the default of 0.25 peaks near 8192.
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
  return makeClip(std::move(name), rate, 1, std::move(s));
}

inline void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh folder under the system temp dir, removed again with the object.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    // The process id separates test programs running at once, and the counter separates folders
    // within one program.
    path = std::filesystem::temp_directory_path() /
           ("gp_audio_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    // Process ids are reused, so a folder left by an earlier run that was killed could have the
    // same name.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace gp::audio::testing
