// window.json: checked as --resolution is checked; a bad file falls back to the defaults with a
// line that names the file, and the defaults replace the bad value.
#include "app/window_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/run_binary.h"

namespace gp {
namespace {

TEST(WindowPrefs, ValuesOutOfRangeOrOfTheWrongKindFallBackToTheDefaults) {
  // One bad value drops the whole file: a width of 800 beside a height of -5 still gives 1280x720.
  // A missing value is no problem and takes its default, so a height of 64, the smallest allowed,
  // goes with a width of 1280.
  struct Case {
    const char* text;
    const char* problem;  // "" when the file is good
    int width, height;
    bool fullscreen;
  } cases[] = {
      {R"({"width": 1600, "height": 900, "fullscreen": true})", "", 1600, 900, true},
      {R"({"height": 64})", "", 1280, 64, false},
      {R"({"width": 100000, "height": 900})", "width 100000 is not a size from 64 to 16384", 1280, 720, false},
      {R"({"width": 1e10})", "width 10000000000.0 is not a size", 1280, 720, false},
      {R"({"width": 800, "height": -5})", "height -5 is not a size", 1280, 720, false},
      {R"({"width": 800.5})", "width 800.5 is not a size", 1280, 720, false},
      {R"({"width": "abc"})", "width \"abc\" is not a size", 1280, 720, false},
      {R"({"fullscreen": "yes"})", "fullscreen \"yes\" is not true or false", 1280, 720, false},
      {R"([1280, 720])", "not a JSON object", 1280, 720, false},
      {"{\"width\": 12", "not a JSON object", 1280, 720, false},
      {"", "not a JSON object", 1280, 720, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    WindowPrefs p = parseWindowPrefs(c.text, problem);
    // Compares only as much of the message as the row gives. An empty row would match anything, so
    // the next check is what holds good files to having no problem.
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem);
    EXPECT_EQ(problem.empty(), std::string(c.problem).empty()) << problem;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.fullscreen, c.fullscreen);
  }
}

// Nested a hundred thousand deep, the file crashed the game (the problem line printed the value
// with a recursive dump); a huge value made a line of megabytes.
TEST(WindowPrefs, ADeepOrHugeFileIsRefusedWithAShortLine) {
  std::string problem;
  WindowPrefs p = parseWindowPrefs("{\"width\": " + std::string(100000, '[') + std::string(100000, ']') + "}", problem);
  EXPECT_EQ(problem, "nested deeper than 16 levels");
  EXPECT_EQ(p.width, 1280);
  parseWindowPrefs("{\"width\": \"" + std::string(1 << 20, 'w') + "\"}", problem);
  EXPECT_EQ(problem, "width \"" + std::string(79, 'w') + "... is not a size from 64 to 16384");
}

TEST(WindowPrefs, TheGameStartsOnABadFileSaysWhatItDidAndMendsTheFile) {
  test::TempDir d;
  // writeFile does not create folders, so the path has to exist first.
  std::filesystem::create_directories(d.file("config/glidepath"));
  test::writeFile(d.file("config/glidepath/window.json"), R"({"width": 100000, "height": 720})");
  // Without --headless the game opens a real window, here on SDL's offscreen driver and with no
  // sound output.
  auto r = test::runGame({"--seconds", "0.2", "--data-dir", d.file("data")},
                         {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "XDG_CONFIG_HOME=" + d.file("config"),
                          "XDG_STATE_HOME=" + d.file("state"), "ASAN_OPTIONS=detect_leaks=0"});
  // A machine that cannot give an offscreen GL context exits with 1 and says so; that tells
  // nothing about window.json, so the test is skipped.
  if (r.exitCode == 1 && r.output.find("GL") != std::string::npos) GTEST_SKIP() << "no offscreen GL: " << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Window settings " + d.file("config/glidepath/window.json") +
                          ": width 100000 is not a size from 64 to 16384; using 1280x720"),
            std::string::npos)
      << r.output;
  // The text written above gives a problem when parsed, so an empty one here means the game has
  // rewritten the file.
  std::string problem;
  WindowPrefs mended = parseWindowPrefs(test::readFile(d.file("config/glidepath/window.json")), problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(mended.width, 1280);
}

}  // namespace
}  // namespace gp
