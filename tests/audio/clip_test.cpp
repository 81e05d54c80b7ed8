// Decoding WAV (hand-written bytes) and Ogg Vorbis (a committed sox fixture) into clips.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/clip.h"
#include "tests/audio/audio_test_util.h"

namespace gp::audio {
namespace {
using testing::wavBytes;

// `raw` is what goes into the file and `expected` the 16-bit samples that must come out, with
// channels interleaved in both.
struct WavCase {
  const char* label;
  int channels, bits;
  std::vector<int> raw;
  std::vector<int16_t> expected;
};
// gtest finds this by argument lookup and prints the label in place of the object's raw bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.label; }


class WavDecode : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecode, SamplesRateAndLength) {
  const WavCase& c = GetParam();
  ClipResult r = decodeWav(wavBytes(8000, c.channels, c.bits, c.raw), "w");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip.name, "w");
  EXPECT_EQ(r.clip.sampleRate, 8000);
  EXPECT_EQ(r.clip.channels, c.channels);
  EXPECT_EQ(r.clip.samples, c.expected);
  // The length counts frames, not samples: the stereo case has 4 samples, so 2 frames, and lasts 2
  // / 8000 s.
  EXPECT_DOUBLE_EQ(r.clip.length, double(c.expected.size() / c.channels) / 8000.0);
}

// 8-bit WAV is unsigned with its middle at 128, so a value v becomes (v - 128) * 256: 255 gives
// 32512 and 64 gives -16384. 16-bit values pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Formats, WavDecode,
                         ::testing::Values(WavCase{"mono8", 1, 8, {0, 128, 255, 64}, {-32768, 0, 32512, -16384}},
                                           WavCase{"mono16", 1, 16, {-32768, -1, 0, 32767}, {-32768, -1, 0, 32767}},
                                           WavCase{"stereo16", 2, 16, {100, -100, 2000, -2000}, {100, -100, 2000, -2000}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WavChunks, SkipsUnknownChunksAndOddPadding) {
  std::vector<uint8_t> b = wavBytes(11025, 1, 16, {7, 8});
  // Insert a 3-byte "LIST" chunk (padded to 4) before "fmt ".
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 12 is just after "RIFF", the size and "WAVE". The chunk states 3 bytes but takes 4, so
  // a reader that skips only 3 would start the next chunk on the padding byte. The RIFF size is
  // not raised, so the samples must also be found when the file is 12 bytes longer than it says.
  b.insert(b.begin() + 12, list.begin(), list.end());
  ClipResult r = decodeWav(b, "padded");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip.samples, (std::vector<int16_t>{7, 8}));
}

// Input that must be refused, with the words that tell this refusal from the others.
struct BadCase {
  const char* label;
  std::vector<uint8_t> bytes;
  const char* expect;  // part of the error text
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }


// Leaves 5 of the 8 sample bytes while the data chunk still states 8.
std::vector<uint8_t> truncated() {
  std::vector<uint8_t> b = wavBytes(8000, 1, 16, {1, 2, 3, 4});
  b.resize(b.size() - 3);
  return b;
}
// With no samples the last 8 bytes are the data chunk's tag and size, so cutting them leaves a
// file that ends after a complete fmt chunk.
std::vector<uint8_t> withoutData() {
  std::vector<uint8_t> b = wavBytes(8000, 1, 16, {});
  b.resize(b.size() - 8);
  return b;
}

class WavReject : public ::testing::TestWithParam<BadCase> {};

// The message must hold both the clip's name in quotes and the reason, so that a bad asset can be
// found from the log line.
TEST_P(WavReject, SaysWhatIsWrong) {
  const BadCase& c = GetParam();
  ClipResult r = decodeWav(c.bytes, "bad");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("\"bad\""), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
}

// The "text" case is 12 bytes, as long as a RIFF/WAVE header, so it is refused for its content and
// not its length. The headers with a wrong format, depth or channel count carry no samples, and
// the expected text shows that the header is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WavReject,
    ::testing::Values(BadCase{"empty", {}, "not a RIFF/WAVE"},
                      BadCase{"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
                      BadCase{"float", wavBytes(8000, 1, 32, {}, 3), "only PCM"},
                      BadCase{"bits24", wavBytes(8000, 1, 24, {}), "24-bit"},
                      BadCase{"surround", wavBytes(8000, 6, 16, {}), "6 channels"},
                      BadCase{"rate0", wavBytes(0, 1, 16, {1}), "sample rate"},
                      BadCase{"truncated", truncated(), "truncated"},
                      BadCase{"nodata", withoutData(), "no data chunk"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OggDecode, CommittedToneFixture) {
  ClipResult r = loadClipFile(GP_SOURCE_DIR "/tests/audio/data/tone.ogg");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip.name, "tone");
  EXPECT_EQ(r.clip.sampleRate, 22050);
  EXPECT_EQ(r.clip.channels, 1);
  // Lossy decoding does not return the exact samples, so length, peak and pitch are checked within
  // a margin.
  EXPECT_NEAR(r.clip.length, 0.25, 0.01);
  int peak = 0;
  // Widened to int before abs, since the positive of -32768 does not fit in 16 bits.
  for (int16_t s : r.clip.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_NEAR(peak, 16384, 1200);  // sox "vol 0.5"
  // Zero crossings of a 440 Hz sine over 0.25 s: about 220.
  int crossings = 0;
  // Counts changes of sign between neighbours. Zero counts as positive, so a sample of exactly 0
  // on the way through is not counted twice. The sine crosses twice per period: 440 * 0.25 * 2 =
  // 220.
  for (size_t i = 1; i < r.clip.samples.size(); ++i)
    crossings += (r.clip.samples[i - 1] < 0) != (r.clip.samples[i] < 0);
  EXPECT_NEAR(crossings, 220, 6);
}

TEST(OggDecode, RejectsBrokenStream) {
  // Starts with the "OggS" marker that opens an Ogg page, so the refusal has to come from reading
  // the stream and not from a missing marker.
  std::vector<uint8_t> b = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  ClipResult r = decodeOgg(b, "junk");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("not a valid Ogg Vorbis"), std::string::npos) << r.error;
}

TEST(ClipFile, LoadsByContentAndNamesErrorsByPath) {
  // One good file and several bad ones in the same folder. "missing.ogg" in the list below is
  // deliberately not written, which covers a file that cannot be opened.
  testing::TempDir dir("clip");
  testing::writeFile(dir.path / "click.wav", wavBytes(22050, 1, 16, {1, -1, 1, -1}));
  testing::writeFile(dir.path / "noise.ogg", {'n', 'o', 'i', 's', 'e'});
  testing::writeFile(dir.path / "empty.wav", {});
  testing::writeFile(dir.path / "junk.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<uint8_t> cut = wavBytes(8000, 1, 16, {1, 2, 3, 4});
  cut.resize(cut.size() - 3);
  testing::writeFile(dir.path / "cut.wav", cut);
  testing::writeFile(dir.path / "surround.wav", wavBytes(8000, 6, 16, {}));

  ClipResult ok = loadClipFile((dir.path / "click.wav").string());
  ASSERT_TRUE(ok.ok()) << ok.error;
  // The clip is named after the file, without folder or extension.
  EXPECT_EQ(ok.clip.name, "click");
  EXPECT_EQ(ok.clip.frames(), 4u);

  // A probe refuses what a decode refuses, with the same words.
  for (const char* file : {"missing.ogg", "noise.ogg", "empty.wav", "junk.ogg", "cut.wav", "surround.wav"}) {
    std::string path = (dir.path / file).string();
    ClipResult bad = loadClipFile(path);
    EXPECT_FALSE(bad.ok()) << file;
    // The full path must appear in the message, because files in different folders can share a
    // name.
    EXPECT_NE(bad.error.find(path), std::string::npos) << bad.error;
    EXPECT_EQ(probeClipFile(path).error, bad.error) << file;
  }
}

// A probe reads what a decode would yield, without the samples: the committed fixture, and
// WAV data chunks of every size down to none.
TEST(ClipProbe, MatchesTheDecode) {
  testing::TempDir dir("probe");
  // The data chunk is present but empty. That is a valid clip of no frames, unlike a file with no
  // data chunk at all, which is refused.
  testing::writeFile(dir.path / "none.wav", wavBytes(8000, 1, 16, {}));
  // Five bytes at two bytes a frame make two whole frames and one byte over, so the probe must
  // round the count as the decode does.
  testing::writeFile(dir.path / "stereo8.wav", wavBytes(11025, 2, 8, {0, 255, 128, 64, 1}));
  for (std::string path : {std::string(GP_SOURCE_DIR "/tests/audio/data/tone.ogg"), (dir.path / "none.wav").string(),
                           (dir.path / "stereo8.wav").string()}) {
    SCOPED_TRACE(path);
    ClipResult full = loadClipFile(path), probe = probeClipFile(path);
    ASSERT_TRUE(full.ok()) << full.error;
    ASSERT_TRUE(probe.ok()) << probe.error;
    EXPECT_EQ(probe.clip.name, full.clip.name);
    EXPECT_EQ(probe.clip.sampleRate, full.clip.sampleRate);
    EXPECT_EQ(probe.clip.channels, full.clip.channels);
    EXPECT_EQ(probe.clip.frames(), full.clip.frames());
    // Exact equality of doubles is intended: both paths must compute the length from the same
    // numbers in the same way.
    EXPECT_EQ(probe.clip.length, full.clip.length);
    // The probe holds no samples, so the frame count compared above cannot have come from the size
    // of the sample vector.
    EXPECT_TRUE(probe.clip.samples.empty());
  }
}

}  // namespace
}  // namespace gp::audio
