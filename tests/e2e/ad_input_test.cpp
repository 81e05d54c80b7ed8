// A full-screen ad is the topmost receiver of player input: the back key and its own button end
// it, nothing else reaches the game under it, and how it ended is a recorded action that a replay
// follows instead of ending the ad by itself.
#include "app/input_tape.h"
#include "tests/e2e/e2e_support.h"

namespace gp::e2e {
namespace {

bool adAction(const Json& j, const char* format, const char* action) {
  return j["event"] == "ad" && j["format"] == format && j["action"] == action;
}

TEST(AdInput, TheBackKeyUnderAnUnlockVideoSkipsItAndLeavesTheOfferOpen) {
  GameRun run;
  run.go("at 7.5 click play\nat 11 click select_level_dialogue\nat 13 click unlock_video\nat 14 click watch_video\n"
         "at 14.2 back\nat 18 quit\n",
         {"--ads", "rewarded=finished"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Json* skipped = find(run.trace, [](const Json& j) { return adAction(j, "rewarded", "result") && j["result"] == "skipped"; });
  ASSERT_TRUE(skipped) << "the back key skips the video";
  EXPECT_NEAR(timeOf(skipped), 14.2, 0.02);
  EXPECT_FALSE(find(run.trace, active("video_panel", false))) << "the offer behind the video stays open";
  EXPECT_EQ(run.settingInt("level_Unlocked"), 1);
  EXPECT_EQ(run.settingInt("health_Index"), 30000) << "a skipped video pays nothing";
}

TEST(AdInput, TheBackKeyUnderThePausesInterstitialClosesOnlyTheAd) {
  GameRun run;
  // The pause's interstitial is up from about 0.2 s after the pause for the ad delay (2 s here).
  run.go("at 0 set AdStatus \"true\"\nat 0.6 click InstructionClose\nat 3 back\nat 3.8 back\nat 4.6 touch begin 5 640 470\n"
         "at 4.7 touch end 5 640 470\nat 8 quit\n",
         {"--scene", "2", "--ads", "delay=2"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const Json* shown = find(run.trace, [](const Json& j) { return adAction(j, "interstitial", "show"); });
  const Json* hidden = find(run.trace, [](const Json& j) { return adAction(j, "interstitial", "hide"); });
  ASSERT_TRUE(shown && hidden);
  EXPECT_NEAR(timeOf(hidden), 3.8, 0.02) << "closed by the back key, not by itself";
  EXPECT_TRUE(find(run.trace, active("pauseDialogue", true)));
  const Json* resumed = find(run.trace, active("pauseDialogue", false));
  ASSERT_TRUE(resumed) << "RESUME under where the ad was works once it has gone";
  EXPECT_GT(timeOf(resumed), 4.6) << "the back key under the ad did not resume the game";
}

TEST(AdInput, UnderAFullScreenAdNoControlIsReached) {
  struct Case {
    const char* name;
    const char* action;
    int exitCode;
  } cases[] = {
      {"a script's click is refused", "click onResumeClick", 2},
      {"a finger on a control does not press it", "touch begin 5 640 470\nat 3.5 touch end 5 640 470", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    run.go(std::string("at 0 set AdStatus \"true\"\nat 0.6 click InstructionClose\nat 3 back\nat 3.4 ") + c.action +
               "\nat 6 quit\n",
           {"--scene", "2", "--ads", "delay=2"});
    EXPECT_EQ(run.result.exitCode, c.exitCode) << run.result.output;
    if (c.exitCode == 2) {
      EXPECT_NE(run.result.output.find("script.txt:4: \"onResumeClick\" is under the full-screen ad"), std::string::npos)
          << run.result.output;
    }
    EXPECT_FALSE(find(run.trace, active("pauseDialogue", false))) << "still paused";
  }
}

// At the desk a video is skipped with its button; the recording says so, and its replay skips it
// where the recording did, whatever the recorded ad options would have done by themselves.
TEST(AdInput, AReplayEndsAnAdOnlyWhereItsRecordingSays) {
  GameRun rec;
  rec.go("at 7.5 click play\nat 11 click buy_Coins_From_View_add\nat 11.1 ad skip\nat 14 quit\n",
         {"--ads", "rewarded=finished,delay=1", "--record", rec.dir.file("r.rec")});
  ASSERT_EQ(rec.result.exitCode, 0) << rec.result.output;
  const std::string text = test::readFile(rec.dir.file("r.rec"));
  ASSERT_NE(text.find("\na ad skip\n"), std::string::npos);
  auto r = test::runGame({"--headless", "--replay", rec.dir.file("r.rec"), "--trace", rec.dir.file("replay.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Trace replayed = readTrace(rec.dir.file("replay.jsonl"));
  EXPECT_TRUE(find(replayed, [](const Json& j) { return adAction(j, "rewarded", "result") && j["result"] == "skipped"; }));
  EXPECT_FALSE(find(replayed, [](const Json& j) { return j["event"] == "store" && j["key"] == "p_Cash" && j["value"] == 60000; }))
      << "no cash for a skipped video";
  EXPECT_EQ(replayed, rec.trace);

  // The same input with ad options that would have finished the video by itself at once (a desk
  // video runs for seconds; a headless one ends after its delay): the replay still waits for the
  // recorded skip.
  std::string err;
  auto parsed = parseRecording(text, "r.rec", err);
  ASSERT_TRUE(parsed) << err;
  parsed->start.ads = "rewarded=finished,delay=0";
  {
    InputTape out;
    ASSERT_TRUE(out.openForWrite(rec.dir.file("quick.rec"), parsed->start, err)) << err;
    for (const auto& f : parsed->frames) {
      for (const auto& a : f.actions) out.action(a);
      if (f.dt >= 0) out.frame(f.dt);
    }
  }
  r = test::runGame({"--headless", "--replay", rec.dir.file("quick.rec"), "--trace", rec.dir.file("quick.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Trace quick = readTrace(rec.dir.file("quick.jsonl"));
  const Json* end = find(quick, [](const Json& j) { return adAction(j, "rewarded", "result"); });
  ASSERT_TRUE(end);
  EXPECT_EQ((*end)["result"], "skipped");
  EXPECT_NEAR(timeOf(end), 11.1, 0.02);
}

}  // namespace
}  // namespace gp::e2e
