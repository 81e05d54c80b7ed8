// The generated sound content: tools/sounds.txt names every cue of the sound player and the
// loops, and every listed sound is in the built assets, decodable, mono, audible, looping cleanly,
// and probed to the length its decode has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/clip.h"

namespace gp::audio {
namespace {

struct Entry {
  std::string name, kind;
};

std::vector<Entry> soundList() {
  std::ifstream in(GP_SOURCE_DIR "/tools/sounds.txt");
  std::vector<Entry> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Entry e;
    if (!(words >> e.name) || e.name[0] == '#') continue;
    words >> e.kind;
    out.push_back(e);
  }
  return out;
}

std::filesystem::path soundDir() {
  const char* env = std::getenv("GP_ASSET_DIR");
  return std::filesystem::path(env && *env ? env : GP_BUILD_ASSET_DIR) / "sounds";
}

TEST(SoundList, NamesEveryCueInOrderAndTheLoops) {
  const std::vector<std::string> cues = {
      "buttonClickSound", "typing_Sound", "explosionSound", "splashSound", "collectSound", "star_Sound",
      "landing_in", "landing_out", "LandedSuccessfully", "mission_complete", "mission_failed",
      "follow_route_line", "out_of_route", "pass_through_squares", "slow_speed_down", "increase_speed",
      "Welldone", "brake", "lovely_seaside", "dont_worry", "oh_my_gosh", "the_engine_is_almost_to_blow"};
  std::vector<Entry> list = soundList();
  ASSERT_GE(list.size(), cues.size());
  for (size_t i = 0; i < cues.size(); ++i) EXPECT_EQ(list[i].name, cues[i]) << "entry " << i;
  for (const char* loop : {"engine", "fly", "music"})
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.name == loop; })) << loop;
}

TEST(SoundAssets, EveryListedSoundIsBuiltAndPlayable) {
  for (const Entry& e : soundList()) {
    SCOPED_TRACE(e.name);
    bool loop = e.kind == "loop";
    std::filesystem::path file = soundDir() / (e.name + (loop ? ".wav" : ".ogg"));
    ClipResult r = loadClipFile(file.string());
    ASSERT_TRUE(r.ok()) << r.error;
    // The headless backend plays the probe: the same length, or runs would differ at the desk.
    ClipResult probe = probeClipFile(file.string());
    ASSERT_TRUE(probe.ok()) << probe.error;
    EXPECT_EQ(probe.clip.frames(), r.clip.frames());
    EXPECT_EQ(probe.clip.length, r.clip.length);
    EXPECT_EQ(r.clip.channels, 1);
    EXPECT_EQ(r.clip.sampleRate, 22050);
    EXPECT_GT(r.clip.length, 0.02);
    EXPECT_LT(r.clip.length, 30.0);
    const std::vector<int16_t>& s = r.clip.samples;
    int peak = 0, maxStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(int(s[i])));
      if (i) maxStep = std::max(maxStep, std::abs(int(s[i]) - s[i - 1]));
    }
    EXPECT_GT(peak, 32768 / 2) << "levelled to near full scale";
    if (loop) {
      // The jump from the last sample back to the first is no bigger than any step inside.
      EXPECT_LE(std::abs(int(s.front()) - s.back()), maxStep);
    } else {
      // Trimmed: no long silence at either end.
      auto loud = [](int16_t v) { return std::abs(int(v)) > 33; };
      size_t head = size_t(std::find_if(s.begin(), s.end(), loud) - s.begin());
      size_t tail = size_t(std::find_if(s.rbegin(), s.rend(), loud) - s.rbegin());
      EXPECT_LT(head, 22050u / 20);
      EXPECT_LT(tail, 22050u / 10);
    }
  }
}

}  // namespace
}  // namespace gp::audio
