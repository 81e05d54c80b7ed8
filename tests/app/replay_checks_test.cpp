// A replay checks itself against its recording's checkpoints (one a second): edited or damaged
// recordings whose checksum still matches stop at their first difference with exit 3 and one
// line naming the second, the scene and what differs; another build's recording says so first.
#include <gtest/gtest.h>

#include <functional>

#include "app/input_tape.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {

const std::string kBase = std::string(GP_SOURCE_DIR) + "/tests/golden/mission2_crash.rec";

Recording base() {
  std::string err;
  auto r = parseRecording(test::readFile(kBase), kBase, err);
  EXPECT_TRUE(r) << err;
  return r ? *r : Recording{};
}

// Writes `r` as the tape writes it, so its checksum matches whatever was edited.
void write(const Recording& r, const std::string& file) {
  InputTape out;
  std::string err;
  ASSERT_TRUE(out.openForWrite(file, r.start, err)) << err;
  for (const auto& f : r.frames) {
    for (const auto& a : f.actions) out.action(a);
    if (f.dt < 0) break;
    out.frame(f.dt);
    if (f.check) out.checkpoint(*f.check);
  }
}

// The first recorded action of that text.
ScriptAction* findAction(Recording& r, const std::string& text) {
  for (auto& f : r.frames)
    for (auto& a : f.actions)
      if (actionText(a) == text) return &a;
  return nullptr;
}

Checkpoint& checkAt(Recording& r, int second) {
  for (auto& f : r.frames)
    if (f.check && f.check->second == second) return *f.check;
  ADD_FAILURE() << "no checkpoint at second " << second;
  static Checkpoint none;
  return none;
}

// A recording keeps the screen its touches were placed on: one made at 800x600 taps the menu's
// STORE there, and its replay (at that size, as a 1280x720 window would not) opens the hangar too.
TEST(ReplayChecks, TouchesReplayOnTheScreenTheyWereRecordedOn) {
  test::TempDir d;
  // STORE's middle at 800x600 (pixels from the lower left); at 1280x720 nothing is there.
  test::writeFile(d.file("s.txt"), "at 1.5 touch begin 0 285 257\nat 1.6 touch end 0 285 257\n");
  auto rec = test::runGame({"--headless", "--scene", "1", "--resolution", "800x600", "--seconds", "4", "--script",
                            d.file("s.txt"), "--record", d.file("r.rec"), "--trace", d.file("rec.trace"), "--data-dir",
                            d.file("data")});
  ASSERT_EQ(rec.exitCode, 0) << rec.output;
  const std::string recorded = test::readFile(d.file("rec.trace"));
  ASSERT_NE(recorded.find("\"object\":\"bg_Store_Sprite\""), std::string::npos) << "the tap opened the store";
  EXPECT_NE(test::readFile(d.file("r.rec")).find("\nscreen 800 600\n"), std::string::npos);

  auto rep = test::runGame({"--headless", "--replay", d.file("r.rec"), "--trace", d.file("rep.trace")});
  EXPECT_EQ(rep.exitCode, 0) << rep.output;
  EXPECT_EQ(test::readFile(d.file("rep.trace")), recorded);

  // The same recording said to be made at 1280x720: the tap lands beside SETTINGS, on nothing.
  std::string err;
  auto r = parseRecording(test::readFile(d.file("r.rec")), "r.rec", err);
  ASSERT_TRUE(r) << err;
  EXPECT_EQ(r->start.screenWidth, 800);
  EXPECT_EQ(r->start.screenHeight, 600);
  r->start.screenWidth = 1280, r->start.screenHeight = 720;
  write(*r, d.file("wide.rec"));
  auto wide = test::runGame({"--headless", "--replay", d.file("wide.rec"), "--trace", d.file("wide.trace")});
  EXPECT_EQ(test::readFile(d.file("wide.trace")).find("\"object\":\"bg_Store_Sprite\""), std::string::npos) << wide.output;
}

TEST(ReplayChecks, AnEditedRecordingStopsAtItsFirstDifference) {
  struct Case {
    const char* name;
    std::function<void(Recording&)> edit;
    const char* says;  // in the one line
  } cases[] = {
      {"another start scene", [](Recording& r) { r.start.scene = 2; },
       "at second 1 in scene 2 \"Mission1\": the scene is 2, recorded 3"},
      {"another aircraft", [](Recording& r) { r.start.aircraft = 3; },
       "at second 1 in scene 3 \"Mission2\": aircraft 3 flies, recorded 0"},
      {"half the throttle at 1.5 s",
       [](Recording& r) {
         ScriptAction* a = findAction(r, "touch move 1 80 410");
         ASSERT_TRUE(a);
         a->args[3] = "240";
       },
       "at second 2 in scene 3 \"Mission2\": the aircraft"},
      {"a checkpoint's stored values", [](Recording& r) { checkAt(r, 5).stored ^= 1; },
       "at second 5 in scene 3 \"Mission2\": the stored values differ"},
      {"a stored value at the start", [](Recording& r) {
         r.start.settings.push_back({"p_Cash", SettingsStore::Type::Int, 777, ""});
       },
       "at second 1 in scene 3 \"Mission2\": cash is 777, recorded 0"},
  };
  Recording original = base();
  int checks = 0;
  for (const auto& f : original.frames) checks += f.check ? 1 : 0;
  EXPECT_EQ(checks, 38) << "one a second";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Recording r = original;
    c.edit(r);
    write(r, dir.file("edited.rec"));
    auto run = test::runGame({"--headless", "--replay", dir.file("edited.rec"), "--trace", dir.file("t.jsonl")});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    const std::string line = "glidepath: " + dir.file("edited.rec") + ": the replay leaves its recording ";
    ASSERT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST(ReplayChecks, AnotherBuildsRecordingSaysSoAndIsStillChecked) {
  Recording r = base();
  r.start.build = "0.0.9";
  test::TempDir dir;
  write(r, dir.file("old.rec"));
  auto run = test::runGame({"--headless", "--replay", dir.file("old.rec")});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.rfind("glidepath: Replaying a recording of glidepath 0.0.9 on " GP_VERSION, 0), 0u)
      << "said first:\n" << run.output;
  r.start.aircraft = 2;
  write(r, dir.file("old2.rec"));
  run = test::runGame({"--headless", "--replay", dir.file("old2.rec")});
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("at second 1 in scene 3 \"Mission2\": aircraft 2 flies, recorded 0"), std::string::npos)
      << run.output;
}

// "lastTime" is local time text: a replay reads it in the recording's zone, whatever the zone
// and language it runs under, so the timed life bonus comes (or not) as it did.
TEST(ReplayChecks, AReplayRunsInTheRecordedTimeZone) {
  test::TempDir dir;
  // The bonus clock stands three minutes before the start (10:00 UTC): no bonus at the menu.
  test::writeFile(dir.file("s.txt"), "at 0 set lastTime \"2026-06-01T09:57:00\"\nat 9 quit\n");
  auto rec = test::runGame({"--headless", "--data-dir", dir.file("data"), "--script", dir.file("s.txt"), "--record",
                            dir.file("r.rec"), "--trace", dir.file("rec.jsonl")},
                           {"TZ=UTC", "GP_CLOCK_START=1780308000000000"});
  ASSERT_EQ(rec.exitCode, 0) << rec.output;
  const std::string text = test::readFile(dir.file("r.rec"));
  EXPECT_NE(text.find("\nzone UTC\n"), std::string::npos);
  const std::string recorded = test::readFile(dir.file("rec.jsonl"));
  ASSERT_NE(recorded.find("\"key\":\"lastTime\""), std::string::npos) << "the menu's bonus clock ran";
  // Fixed-offset zones, so no zone database is needed: 14 h ahead would grant the bonus, 7 h
  // behind would restart the clock.
  for (const char* tz : {"TZ=<+14>-14", "TZ=<-07>7"}) {
    SCOPED_TRACE(tz);
    auto r = test::runGame({"--headless", "--replay", dir.file("r.rec"), "--trace", dir.file("replay.jsonl")},
                           {tz, "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(test::readFile(dir.file("replay.jsonl")), recorded);
  }
}

}  // namespace
}  // namespace gp
