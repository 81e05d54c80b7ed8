// The audio front on the headless backend: clip cache, one-shots and loops recorded and traced,
// simulated playback time, pause and focus pause; the OpenAL backend without a device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_system.h"
#include "engine/audio/headless_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "tests/audio/audio_test_util.h"

namespace gp::audio {
namespace {

// Collects trace "sound" events and log lines while alive.
struct Capture {
  std::vector<nlohmann::json> sounds;
  std::vector<std::string> logs;
  int traceId, logId;
  // Both sinks keep a pointer to this object, so it must stay where it is, and the destructor has
  // to remove them before the lists go away.
  Capture() {
    traceId = trace::addSink([this](const nlohmann::json& j) {
      if (j.value("event", "") == "sound") sounds.push_back(j);
    });
    logId = addLogSink([this](std::string_view l) { logs.emplace_back(l); });
  }
  ~Capture() {
    trace::removeSink(traceId);
    removeLogSink(logId);
  }
};

// An asset folder with sounds/brake.wav (0.5 s) and sounds/engine.wav (1 s), 8 kHz mono.
struct Assets {
  testing::TempDir dir{"assets"};
  Assets() {
    // The length follows from the sample count: 4000 samples at 8000 per second are 0.5 s, and
    // 8000 are 1 s. The timings in the tests below rest on these two numbers.
    testing::writeFile(dir.path / "sounds/brake.wav", testing::wavBytes(8000, 1, 16, std::vector<int>(4000, 1000)));
    testing::writeFile(dir.path / "sounds/engine.wav", testing::wavBytes(8000, 1, 16, std::vector<int>(8000, -500)));
  }
};

class HeadlessAudio : public ::testing::Test {
 protected:
  // Declared before the audio system, so the folder is there when it is created and is deleted
  // only after it is gone.
  Assets assets;
  std::unique_ptr<AudioSystem> audio = AudioSystem::create(Backend::Headless, assets.dir.path.string());
  // The cast holds because the fixture always creates the headless backend.
  HeadlessBackend& rec() { return static_cast<HeadlessBackend&>(audio->backend()); }

  // Returns a looping source that is ready but not started, so a test can set its volume or begin
  // a Capture before play.
  SourceId loopSource(const char* clip) {
    SourceId s = audio->createSource();
    audio->setClip(s, audio->clip(clip));
    audio->setLoop(s, true);
    return s;
  }
};

TEST_F(HeadlessAudio, OneShotIsRecordedAndTracedWithItsVolume) {
  Capture cap;
  audio->playOneShot(audio->clip("brake"), {1, 2, 3}, 0.7f);
  std::vector<AudioCall> shots = rec().callsOf("playOneShot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "brake");
  EXPECT_FLOAT_EQ(shots[0].value, 0.7f);
  EXPECT_EQ(shots[0].position, glm::vec3(1, 2, 3));
  ASSERT_EQ(cap.sounds.size(), 1u);
  EXPECT_EQ(cap.sounds[0]["clip"], "brake");
  // Compares the printed text: 0.7f widened to double would print as 0.699999988079071, so the
  // trace has to write the short form.
  EXPECT_EQ(cap.sounds[0]["volume"].dump(), "0.7");
  EXPECT_EQ(rec().activeOneShots(), 1);
}

// The first shot runs from 0 to 0.5 and the second from 0.3 to 0.8, so the counts at 0.3, 0.6 and
// 0.9 are 2, 1 and 0. The engine loop plays throughout and is not counted as a one-shot.
TEST_F(HeadlessAudio, OneShotsOverlapAndEndOnTheirOwn) {
  ClipId brake = audio->clip("brake");
  SourceId engine = loopSource("engine");
  audio->play(engine);
  audio->playOneShot(brake, {}, 1);
  audio->update(0.3f);
  audio->playOneShot(brake, {}, 1);
  EXPECT_EQ(rec().activeOneShots(), 2);
  audio->update(0.3f);  // the first has ended (0.5 s), the second has not
  EXPECT_EQ(rec().activeOneShots(), 1);
  EXPECT_TRUE(audio->isPlaying(engine));
  audio->update(0.3f);
  EXPECT_EQ(rec().activeOneShots(), 0);
}

TEST_F(HeadlessAudio, LoopStartIsTracedPlainPlayIsNot) {
  Capture cap;
  SourceId engine = loopSource("engine");
  audio->setVolume(engine, 0.25f);
  SourceId once = audio->createSource();
  audio->setClip(once, audio->clip("brake"));
  audio->play(engine);
  audio->play(once);
  // Both plays reach the backend, but only the loop leaves a trace event.
  ASSERT_EQ(cap.sounds.size(), 1u);
  EXPECT_EQ(cap.sounds[0]["clip"], "engine");
  EXPECT_EQ(cap.sounds[0]["volume"].dump(), "0.25");
  std::vector<AudioCall> plays = rec().callsOf("play");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[1].clip, "brake");
  EXPECT_FALSE(plays[1].loop);
}

TEST_F(HeadlessAudio, PlaybackTimeEndsWrapsAndFollowsPitch) {
  SourceId once = audio->createSource();
  audio->setClip(once, audio->clip("brake"));  // 0.5 s
  SourceId fast = audio->createSource();
  audio->setClip(fast, audio->clip("brake"));
  audio->setPitch(fast, 2.0f);
  SourceId loop = loopSource("engine");  // 1 s
  for (SourceId s : {once, fast, loop}) audio->play(s);

  // At 0.3 s the source at pitch 2 has used up 0.6 s of a 0.5 s clip and has stopped, while the
  // one at normal pitch is still playing.
  audio->update(0.3f);
  EXPECT_TRUE(audio->isPlaying(once));
  EXPECT_NEAR(audio->time(once), 0.3, 1e-6);
  EXPECT_FALSE(audio->isPlaying(fast));  // 0.6 s of clip at pitch 2
  audio->update(0.3f);
  EXPECT_FALSE(audio->isPlaying(once));
  // A source that reaches its end goes back to time 0 and does not stay at the clip's length.
  EXPECT_EQ(audio->time(once), 0.0);
  audio->update(0.6f);
  EXPECT_TRUE(audio->isPlaying(loop));
  // The loop has run for 0.3 + 0.3 + 0.6 = 1.2 s of a 1 s clip, so it is 0.2 s into its second
  // round.
  EXPECT_NEAR(audio->time(loop), 0.2, 1e-5);
}

TEST_F(HeadlessAudio, PauseHoldsTimeAndPlayContinues) {
  SourceId engine = loopSource("engine");
  audio->play(engine);
  audio->update(0.4f);
  audio->pause(engine);
  // This time must not count: playback goes on from 0.4 and reaches 0.5 after the next 0.1 s, not
  // 0.9.
  audio->update(0.4f);
  EXPECT_FALSE(audio->isPlaying(engine));
  EXPECT_NEAR(audio->time(engine), 0.4, 1e-6);
  audio->play(engine);
  audio->update(0.1f);
  EXPECT_NEAR(audio->time(engine), 0.5, 1e-6);
  ASSERT_EQ(rec().callsOf("pause").size(), 1u);
  EXPECT_EQ(rec().callsOf("pause")[0].clip, "engine");
}

TEST_F(HeadlessAudio, FocusPauseFreezesEverything) {
  SourceId engine = loopSource("engine");
  audio->play(engine);
  audio->playOneShot(audio->clip("brake"), {}, 1);
  audio->pauseAll();
  // Five seconds would end the 0.5 s one-shot many times over, so finding it still active shows
  // that one-shots are frozen along with the sources.
  audio->update(5.0f);
  EXPECT_EQ(audio->time(engine), 0.0);
  EXPECT_EQ(rec().activeOneShots(), 1);
  audio->resumeAll();
  audio->update(0.25f);
  EXPECT_NEAR(audio->time(engine), 0.25, 1e-6);
  EXPECT_TRUE(audio->isPlaying(engine));
}

TEST_F(HeadlessAudio, SettingsAreClampedAndKept) {
  SourceId s = audio->createSource();
  audio->setVolume(s, 3.0f);
  audio->setPitch(s, 0.0f);
  audio->setMute(s, true);
  audio->setMasterVolume(-1.0f);
  const SourceState* st = audio->source(s);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->volume, 1.0f);
  // A pitch of zero would never let a clip end, so it is raised to some value above zero; the test
  // leaves open which one.
  EXPECT_GT(st->pitch, 0.0f);
  EXPECT_TRUE(st->mute);
  EXPECT_EQ(audio->masterVolume(), 0.0f);
}

TEST_F(HeadlessAudio, MissingClipLogsOnceAndPlaysNothing) {
  Capture cap;
  // A valid WAV file with no samples, to tell an empty clip from a missing one.
  testing::writeFile(assets.dir.path / "sounds/hush.wav", testing::wavBytes(8000, 1, 16, {}));
  EXPECT_EQ(audio->clip("nope"), 0);
  EXPECT_EQ(audio->clip("nope"), 0);
  // The path leads back to brake.wav, which exists, so it is the form of the name that is refused.
  EXPECT_EQ(audio->clip("../sounds/brake"), 0);
  EXPECT_EQ(audio->clip("hush"), 0);  // no samples: nothing to play, as at the desk
  ASSERT_EQ(cap.logs.size(), 2u);
  EXPECT_NE(cap.logs[0].find("nope"), std::string::npos);
  EXPECT_NE(cap.logs[0].find("sounds"), std::string::npos);
  // Clip 0 is what a failed lookup returns, so playing it has to be harmless: no backend call and
  // no trace event.
  audio->playOneShot(0, {}, 1);
  SourceId s = audio->createSource();
  audio->play(s);  // no clip set
  EXPECT_FALSE(audio->isPlaying(s));
  EXPECT_TRUE(rec().callsOf("playOneShot").empty());
  EXPECT_TRUE(cap.sounds.empty());
}

TEST_F(HeadlessAudio, SameNameIsLoadedOnce) {
  ClipId a = audio->clip("brake");
  ClipId b = audio->clip("brake");
  EXPECT_NE(a, 0);
  EXPECT_EQ(a, b);
  // The second lookup is answered from the cache, so the backend sees a single load.
  EXPECT_EQ(rec().callsOf("loadClip").size(), 1u);
  EXPECT_DOUBLE_EQ(rec().clipLength(a), 0.5);
}

// An hour of frames keeps a bounded window of the latest calls and counts them all.
TEST_F(HeadlessAudio, LongRunKeepsTheLatestCallsAndCountsEvery) {
  SourceId engine = loopSource("engine");
  const int frames = 60 * 3600;
  for (int i = 0; i < frames; ++i) {
    audio->setVolume(engine, float(i % 100) / 100);
    audio->update(1.0f / 60);
  }
  audio->playOneShot(audio->clip("brake"), {0, 0, 0}, 0.7f);
  // The loop makes 216,000 setVolume calls, far more than may be kept, so the totals checked next
  // have to be counted apart from the window.
  EXPECT_LE(rec().calls().size(), HeadlessBackend::kKeptCalls);
  EXPECT_EQ(rec().count("setVolume"), size_t(frames));
  EXPECT_EQ(rec().count("loadClip"), 2u);  // long out of the window, still counted
  ASSERT_EQ(rec().callsOf("playOneShot").size(), 1u);
  EXPECT_EQ(rec().calls().back().clip, "brake");
  // The last frame is number 215,999, which gives 99 / 100 = 0.99. Finding it shows that the
  // window drops the oldest calls, not the newest.
  EXPECT_FLOAT_EQ(rec().callsOf("setVolume").back().value, float((frames - 1) % 100) / 100);
  // Clearing resets the totals as well as the window.
  rec().clearCalls();
  EXPECT_EQ(rec().count("setVolume"), 0u);
  EXPECT_TRUE(rec().calls().empty());
}

// Without a device the OpenAL backend says so once and behaves like the headless one.
TEST(OpenALNoDevice, LogsOnceAndRunsSilent) {
  // Must exist before the audio system does, or a log line written during creation would be
  // missed.
  Capture cap;
  Assets assets;
  auto audio = AudioSystem::create(Backend::OpenAL, assets.dir.path.string(), OpenALOptions{.noDevice = true});
  // Even without a device the object is still an OpenALBackend, so the cast holds.
  auto& al = static_cast<OpenALBackend&>(audio->backend());
  EXPECT_FALSE(al.hasDevice());
  SourceId engine = audio->createSource();
  audio->setClip(engine, audio->clip("engine"));
  audio->setLoop(engine, true);
  audio->play(engine);
  audio->playOneShot(audio->clip("brake"), {}, 0.7f);
  // 0.6 s is past the end of the one-shot but within the first round of the 1 s loop, so simulated
  // time is running for both.
  audio->update(0.6f);
  EXPECT_TRUE(audio->isPlaying(engine));
  EXPECT_NEAR(audio->time(engine), 0.6, 1e-6);
  EXPECT_EQ(al.activeOneShots(), 0);  // the 0.5 s one-shot has ended
  audio->setMasterVolume(0.5f);
  EXPECT_EQ(audio->masterVolume(), 0.5f);
  ASSERT_EQ(cap.logs.size(), 1u);
  EXPECT_NE(cap.logs[0].find("running silent"), std::string::npos);
  ASSERT_EQ(cap.sounds.size(), 2u);  // tracing does not depend on the device
  EXPECT_EQ(cap.sounds[1]["clip"], "brake");
}

TEST(OpenALNoDevice, EnvironmentForcesSilence) {
  ::setenv("GP_AUDIO_NO_DEVICE", "1", 1);
  // The variable only has to be set while the backend is constructed. It is removed right after,
  // so it cannot silence later tests in this process.
  OpenALBackend al;
  ::unsetenv("GP_AUDIO_NO_DEVICE");
  EXPECT_FALSE(al.hasDevice());
  EXPECT_FALSE(al.render(nullptr, 16));
}

}  // namespace
}  // namespace gp::audio
