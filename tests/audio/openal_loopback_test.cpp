// The real OpenAL Soft mixer rendered through ALC_SOFT_loopback: deterministic samples, so
// mute, master volume, overlapping one-shots and the focus pause can be heard in a test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/openal_backend.h"
#include "tests/audio/audio_test_util.h"

namespace gp::audio {
namespace {

// The device, the frame count in render() and the angular step in tone() all use this one rate; if
// they disagreed, a 441 Hz clip would be measured at the wrong frequency.
constexpr int kRate = 44100;

class Loopback : public ::testing::Test {
 protected:
  OpenALBackend al{OpenALOptions{.loopback = true, .loopbackRate = kRate}};

  void SetUp() override { ASSERT_TRUE(al.hasDevice()) << "OpenAL Soft loopback device unavailable"; }

  // Renders SECONDS of stereo and returns the left channel as floats in -1..1.
  std::vector<float> render(double seconds) {
    // Samples are interleaved left and right, so the buffer holds two per frame. It starts zeroed,
    // and a failed render would pass for silence, so the result is checked on the next line.
    std::vector<int16_t> buf(size_t(seconds * kRate) * 2);
    EXPECT_TRUE(al.render(buf.data(), int(buf.size() / 2)));
    std::vector<float> left(buf.size() / 2);
    // Dividing by 32768 makes one 16-bit step exactly the threshold silent() compares with.
    for (size_t i = 0; i < left.size(); ++i) left[i] = buf[2 * i] / 32768.0f;
    return left;
  }

  static double rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
  }

  // Amplitude of frequency HZ in X (Goertzel), about the sine's peak amplitude.
  // Silence as 16-bit output has it: the mixer's dither stays within one step.
  static bool silent(const std::vector<float>& x) {
    for (float v : x)
      if (std::abs(v) > 1.0f / 32768.0f) return false;
    return true;
  }

  // Runs a two-state resonator tuned to hz over the samples. Its last two states give the squared
  // magnitude at that frequency, and 2/N scales the root to a sine's peak. X must not be empty,
  // since its size is the divisor. Over 0.1 s the resolution is about 10 Hz, so 441 and 1323 Hz
  // are told apart easily.
  static double tone(const std::vector<float>& x, double hz) {
    double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (float v : x) {
      double s0 = v + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // Rounding can leave the power slightly below zero when the tone is absent, and the square
    // root would then be NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(x.size());
  }

  // The source is returned without being started, so a test can set mute or volume before the
  // first sample is mixed.
  SourceId sourceWith(ClipId clip, bool loop) {
    SourceId s = al.createSource();
    al.setClip(s, clip);
    al.setLoop(s, loop);
    return s;
  }
};

struct GainCase {
  const char* label;
  bool mute;
  float master;
  bool audible;
};
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.label; }


// Loopback already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LoopbackGain : public Loopback, public ::testing::WithParamInterface<GainCase> {};

// Mute and master volume are set before play(), so no loud samples from before the change can
// reach the rendered block.
TEST_P(LoopbackGain, PlayingSourceIsHeardUnlessSilenced) {
  const GainCase& c = GetParam();
  SourceId s = sourceWith(al.loadClip(testing::sineClip("hum", 441, 1.0)), true);
  al.setMute(s, c.mute);
  al.setMasterVolume(c.master);
  al.play(s);
  std::vector<float> out = render(0.1);
  if (c.audible) {
    EXPECT_GT(rms(out), 0.05);
    EXPECT_GT(tone(out, 441), 0.1);
  } else {
    EXPECT_TRUE(silent(out));
  }
  EXPECT_TRUE(al.isPlaying(s));  // silenced is not stopped
}

// The labels become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LoopbackGain,
                         ::testing::Values(GainCase{"plain", false, 1.0f, true}, GainCase{"muted", true, 1.0f, false},
                                           GainCase{"master0", false, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Comparing two renders of the same source makes the result independent of the clip's own level:
// half the volume must give 0.45 to 0.55 of the first rms.
TEST_F(Loopback, VolumeScalesTheMix) {
  SourceId s = sourceWith(al.loadClip(testing::sineClip("hum", 441, 1.0)), true);
  al.play(s);
  double full = rms(render(0.1));
  al.setVolume(s, 0.5f);
  render(0.05);  // let the gain change settle
  EXPECT_NEAR(rms(render(0.1)) / full, 0.5, 0.05);
}

// The first render shows that 1323 Hz is absent before the second shot starts, so its later
// presence comes from that shot. Both clips last 1 s and only 0.2 s is rendered, so neither can
// have ended when the count is taken.
TEST_F(Loopback, OneShotsOverlapInsteadOfCuttingEachOther) {
  ClipId low = al.loadClip(testing::sineClip("low", 441, 1.0));
  ClipId high = al.loadClip(testing::sineClip("high", 1323, 1.0));
  al.playOneShot(low, {}, 1.0f);
  std::vector<float> first = render(0.1);
  EXPECT_GT(tone(first, 441), 0.1);
  EXPECT_LT(tone(first, 1323), 0.01);
  al.playOneShot(high, {}, 1.0f);
  std::vector<float> both = render(0.1);
  EXPECT_GT(tone(both, 441), 0.1);
  EXPECT_GT(tone(both, 1323), 0.1);
  EXPECT_EQ(al.activeOneShots(), 2);
}

TEST_F(Loopback, OneShotLeavesAPlayingSourceAlone) {
  SourceId s = sourceWith(al.loadClip(testing::sineClip("hum", 441, 1.0)), true);
  al.play(s);
  render(0.05);
  al.playOneShot(al.loadClip(testing::sineClip("ding", 1323, 0.2)), {}, 1.0f);
  std::vector<float> out = render(0.1);
  EXPECT_TRUE(al.isPlaying(s));
  EXPECT_GT(tone(out, 441), 0.1);
  EXPECT_GT(tone(out, 1323), 0.1);
}

// Rendered samples are the clock here: 0.1 s into a 0.2 s clip it still plays, and another 0.2 s
// takes the mixer to 0.3 s, past the end.
TEST_F(Loopback, ClipEndsAndTimeFollowsTheMixer) {
  SourceId s = sourceWith(al.loadClip(testing::sineClip("blip", 441, 0.2)), false);
  al.play(s);
  render(0.1);
  EXPECT_TRUE(al.isPlaying(s));
  EXPECT_NEAR(al.time(s), 0.1, 0.03);
  render(0.2);
  al.update(0.2f);
  EXPECT_FALSE(al.isPlaying(s));
  EXPECT_TRUE(silent(render(0.05)));
}

// The one-shot lasts 1 s and has played for only about 0.05 s at the pause, so hearing 1323 Hz
// again shows that it was held, not dropped.
TEST_F(Loopback, FocusPauseSilencesAndResumeContinues) {
  SourceId s = sourceWith(al.loadClip(testing::sineClip("hum", 441, 1.0)), true);
  al.play(s);
  al.playOneShot(al.loadClip(testing::sineClip("ding", 1323, 1.0)), {}, 1.0f);
  render(0.05);
  al.pauseAll();
  render(0.02);  // the mixer fades out
  EXPECT_TRUE(silent(render(0.1)));
  EXPECT_TRUE(al.isPlaying(s));
  al.resumeAll();
  std::vector<float> out = render(0.1);
  EXPECT_GT(tone(out, 441), 0.1);
  EXPECT_GT(tone(out, 1323), 0.1);
}

// Two separate backends run the same calls and must agree on each sample, with no tolerance. The
// altered pitch and the positioned one-shot bring resampling and panning into the comparison.
TEST_F(Loopback, SameCallsRenderTheSameSamples) {
  auto run = [](OpenALBackend& b) {
    SourceId s = b.createSource();
    b.setClip(s, b.loadClip(testing::sineClip("hum", 441, 1.0)));
    b.setPitch(s, 1.3f);
    b.play(s);
    b.playOneShot(b.loadClip(testing::sineClip("ding", 900, 1.0)), {2, 0, 3}, 0.6f);
    std::vector<int16_t> buf(4410 * 2);
    b.render(buf.data(), 4410);
    return buf;
  };
  std::vector<int16_t> a = run(al);
  OpenALBackend other{OpenALOptions{.loopback = true, .loopbackRate = kRate}};
  EXPECT_EQ(a, run(other));
}

}  // namespace
}  // namespace gp::audio
