// What the game refuses, and how it leaves things when it does: a refused replay leaves its trace
// file alone, messages say a CRLF file in words, an option's value is never taken for the
// settings command nor an option for a file name, and the autopilot given an aircraft the mission
// never flies says so instead of waiting for ever. Scripts click like a finger: a control under
// something else is refused with FILE:LINE.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/run_binary.h"

namespace gp {
namespace {

const std::string kGolden = std::string(GP_SOURCE_DIR) + "/tests/golden/store_skipped.rec";

TEST(RunRefusals, ARefusedReplayLeavesItsTraceFileAlone) {
  test::TempDir d;
  test::writeFile(d.file("t.jsonl"), "an earlier run's trace\n");
  test::writeFile(d.file("bad.rec"), "glidepath-recording 4\nbuild 0.1.0\n");
  auto r = test::runGame({"--headless", "--replay", d.file("bad.rec"), "--trace", d.file("t.jsonl")});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(test::readFile(d.file("t.jsonl")), "an earlier run's trace\n");
  r = test::runGame({"--headless", "--replay", d.file("none.rec"), "--trace", d.file("new.jsonl")});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_FALSE(std::filesystem::exists(d.file("new.jsonl")));
}

TEST(RunRefusals, ACrlfRecordingIsNamedInWords) {
  test::TempDir d;
  std::string crlf;
  for (char c : test::readFile(kGolden)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  test::writeFile(d.file("crlf.rec"), crlf);
  auto r = test::runGame({"--headless", "--replay", d.file("crlf.rec")});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("crlf.rec:1: CRLF line ends"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find('\r'), std::string::npos) << "no raw carriage return";
}

TEST(RunRefusals, OptionValuesAreNeitherTheSettingsCommandNorOptions) {
  test::TempDir d;
  // "settings" after --record is the recording's file name (in the working folder).
  const std::string file = "settings";
  ASSERT_FALSE(std::filesystem::exists(file)) << "a file named settings is in the way";
  auto r = test::runGame({"--headless", "--seconds", "0.5", "--data-dir", d.file("data"), "--record", file});
  const bool made = std::filesystem::is_regular_file(file);
  const std::string head = made ? test::readFile(file).substr(0, 19) : "";
  std::filesystem::remove(file);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(made) << r.output;
  EXPECT_EQ(head, "glidepath-recording");

  r = test::runGame({"--screenshot", "1", "--data-dir", d.file("x"), "--seconds", "1"}, {"SDL_VIDEODRIVER=offscreen"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("the file is missing (\"--data-dir\" is an option)"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists("--data-dir"));
}

TEST(RunRefusals, TheAutopilotSaysWhenItsAircraftIsNotFlown) {
  for (const char* aircraft : {"5", "6"}) {
    SCOPED_TRACE(aircraft);
    test::TempDir d;
    // --seconds bounds the run should the autopilot wait.
    auto r = test::runGame({"--headless", "--scene", "2", "--aircraft", aircraft, "--autopilot", "--seconds", "60",
                            "--data-dir", d.file("data")});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(std::string("--autopilot: aircraft ") + aircraft + " is not flown in this mission"),
              std::string::npos)
        << r.output;
  }
}

// The store opens under "Opening the hangar..." (shown from 1.5 s to 4 s after Play at 1 s).
TEST(RunRefusals, AScriptClicksOnlyWhereAFingerCould) {
  const struct {
    const char* at;
    int exitCode;
  } cases[] = {{"3", 2}, {"4.5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    test::TempDir d;
    test::writeFile(d.file("s.txt"), std::string("at 1 click play\nat ") + c.at + " click Next_player\nat 5 quit\n");
    auto r = test::runGame({"--headless", "--scene", "1", "--data-dir", d.file("data"), "--script", d.file("s.txt")});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    if (c.exitCode == 2) {
      EXPECT_NE(r.output.find(d.file("s.txt") + ":2: \"Next_player\" is out of a finger's reach: at its centre "),
                std::string::npos)
          << r.output;
      EXPECT_NE(r.output.find("a finger lands on \"temploading\""), std::string::npos) << r.output;
    }
  }
}

}  // namespace
}  // namespace gp
