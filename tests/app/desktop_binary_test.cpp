// The game binary on the offscreen driver (no display, no sound card): the splash, the menu and
// a mission rendered to PNG in GL 3.3 core and GLES 3.0; clear one-line failures without a
// display or GL; a silent run without a sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "engine/render/renderer.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {
using test::TempDir;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// Mean colour of a band of rows (from the top).
Rgb band(const render::Image& img, int firstRow, int rows) {
  Rgb s;
  for (int y = firstRow; y < firstRow + rows; ++y)
    for (int x = 0; x < img.width; ++x) {
      const auto* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      s.r += p[0], s.g += p[1], s.b += p[2];
    }
  float n = 255.f * float(rows) * float(img.width);
  return {s.r / n, s.g / n, s.b / n};
}
float blueShare(const Rgb& c) { return c.b / std::max(1e-3f, c.r + c.g + c.b); }

// Share of the picture taken by its most common colour, and how many colours it has.
std::pair<float, size_t> colourSpread(const render::Image& img) {
  std::map<uint32_t, size_t> counts;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    ++counts[uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]];
  size_t top = 0;
  for (auto& [c, n] : counts) top = std::max(top, n);
  return {float(top) / float(img.width * img.height), counts.size()};
}

size_t linesWith(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  size_t n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

// The environment of a CI machine: offscreen video, null sound, config and logs in `d`.
std::vector<std::string> ciEnv(const TempDir& d, const std::string& video = "offscreen",
                               const std::string& sound = "null") {
  // In a sanitizer build the Mesa driver's allocations at exit come from libraries already unloaded,
  // so no suppression can name them: the child skips the leak check (the in-process tests keep it).
  return {"SDL_VIDEODRIVER=" + video, "ALSOFT_DRIVERS=" + sound, "XDG_CONFIG_HOME=" + d.file("config"),
          "XDG_DATA_HOME=" + d.file("data"), "XDG_STATE_HOME=" + d.file("state"), "ASAN_OPTIONS=detect_leaks=0"};
}

bool noOffscreenGl(const test::RunResult& r) {
  return r.exitCode == 1 && (r.output.find("glidepath: no OpenGL") != std::string::npos ||
                             r.output.find("glidepath: cannot open a window") != std::string::npos);
}

TEST(DesktopBinary, ScreensRenderOffscreenWithContent) {
  struct Case {
    const char* what;
    int scene;
    std::vector<std::string> extra;
    int width, height;
    bool mission;
  } cases[] = {
      {"splash", 0, {}, 1280, 720, false},
      {"menu", 1, {"--resolution", "800x600"}, 800, 600, false},
      {"mission", 2, {"--resolution=1280x720"}, 1280, 720, true},
      {"mission on GLES 3.0", 2, {"--gles", "--resolution", "640x360"}, 640, 360, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    std::vector<std::string> args{"--scene", std::to_string(c.scene), "--seconds", "0.6", "--screenshot", "0.5",
                                  d.file("shot.png"), "--data-dir", d.file("data"), "--quality", "0", "--windowed"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = test::runGame(args, ciEnv(d));
    if (noOffscreenGl(r)) GTEST_SKIP() << "no offscreen GL context can be made here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(linesWith(r.output, "Audio:"), 0u) << "the null sound driver is a device: no complaint\n" << r.output;
    EXPECT_EQ(linesWith(r.output, "First frame on screen"), 1u) << "reported once, for launch timing\n" << r.output;
    render::Image img;
    std::string err;
    ASSERT_TRUE(render::loadImageFile(d.file("shot.png"), img, err)) << err << "\n" << r.output;
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    auto [topShare, colours] = colourSpread(img);
    EXPECT_LT(topShare, 0.97f) << "one colour covers the picture";
    EXPECT_GT(colours, 64u) << "a flat picture";
    if (c.mission) {
      Rgb sky = band(img, 0, img.height / 10);
      Rgb ground = band(img, img.height - img.height / 6, img.height / 6);
      EXPECT_GT(sky.b, sky.r + 0.15f) << "a blue sky at the top";
      EXPECT_GT(sky.r + sky.g + sky.b, 0.6f) << "a daylight sky, not a black frame";
      EXPECT_GT(blueShare(sky), blueShare(ground) + 0.05f) << "ground below, not more sky";
    }
  }
}

TEST(DesktopBinary, NoDisplayOrNoGlGivesOneClearLineAndExitsNonZero) {
  struct Case {
    const char* video;
    const char* says;
  } cases[] = {
      {"dummy", "OpenGL"},                 // a video driver without GL
      {"no_such_driver", "no display"},    // no video at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video);
    TempDir d;
    auto r = test::runGame({"--scene", "1", "--seconds", "1", "--data-dir", d.file("data")}, ciEnv(d, c.video));
    EXPECT_EQ(r.exitCode, 1) << "a failure to start, not a crash\n" << r.output;
    EXPECT_EQ(linesWith(r.output, "glidepath: "), 1u) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << "says how to get one\n" << r.output;
  }
}

// The window, GL and sound backends are a module beside the executable. A copy of the game
// without it still runs headless, and says in one line why it opens no window.
TEST(DesktopBinary, WithoutItsDesktopModulePlaysHeadlessAndSaysWhyThereIsNoWindow) {
  if (std::filesystem::exists(std::string(GP_INSTALL_MODULE_DIR "/") + GP_DESKTOP_MODULE))
    GTEST_SKIP() << "an installed module would be found";
  TempDir d;
  const std::string lone = d.file("bin/glidepath");
  std::filesystem::create_directories(d.file("bin"));
  std::filesystem::copy_file(GP_BINARY, lone);
  auto headless = test::runGame({"--headless", "--scene", "2", "--seconds", "0.5", "--data-dir", d.file("data")},
                                ciEnv(d), lone);
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  auto windowed = test::runGame({"--scene", "1", "--seconds", "0.5", "--data-dir", d.file("data")}, ciEnv(d), lone);
  EXPECT_EQ(windowed.exitCode, 1) << windowed.output;
  EXPECT_EQ(linesWith(windowed.output, "glidepath: "), 1u) << windowed.output;
  EXPECT_NE(windowed.output.find(std::string(GP_DESKTOP_MODULE) + " was not found"), std::string::npos) << windowed.output;
}

TEST(DesktopBinary, NoSoundDeviceRunsSilentWithOneLogLine) {
  TempDir d;
  // An OpenAL driver list naming nothing that exists: no device can be opened.
  auto r = test::runGame({"--scene", "1", "--seconds", "1", "--data-dir", d.file("data"), "--quality", "0"},
                         ciEnv(d, "offscreen", "no_such_sound_driver"));
  if (noOffscreenGl(r)) GTEST_SKIP() << "no offscreen GL context can be made here: " << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(linesWith(r.output, "Audio:"), 1u) << r.output;
  EXPECT_EQ(linesWith(r.output, "running silent"), 1u) << r.output;
}

TEST(DesktopBinary, QualityFlagSetsTheDrawnLevel) {
  for (int level : {0, 3}) {
    TempDir d;
    auto r = test::runGame({"--headless", "--scene", "1", "--seconds", "0.2", "--quality", std::to_string(level),
                            "--data-dir", d.file("data"), "--trace", d.file("t.jsonl")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(test::readFile(d.file("t.jsonl")));
    int seen = -1;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == "call" && j.value("operation", "") == "setQualityLevel") seen = j["value"].get<int>();
    }
    EXPECT_EQ(seen, level) << "--quality " << level;
  }
}

// Without a display a windowed run says so and ends at once (it used to play where nobody saw).
TEST(DesktopBinary, AWindowedRunWithoutADisplaySaysSoAndEnds) {
  TempDir d;
  auto r = test::runGame({"--scene", "2", "--seconds", "5", "--data-dir", d.file("data")},
                         {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + d.file("config"),
                          "XDG_STATE_HOME=" + d.file("state"), "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(linesWith(r.output, "glidepath: no display"), 1u) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << "says what works instead\n" << r.output;
}

// A scene shader that does not build would leave the world undrawn under a working HUD: the
// game stops at the first frame that needs it, naming the shader, instead of flying blind.
TEST(DesktopBinary, ABrokenSceneShaderStopsTheGameWithItsName) {
  namespace fs = std::filesystem;
  TempDir d;
  const std::string assets = assetDir();
  ASSERT_FALSE(assets.empty()) << "no built assets";
  // The assets as built, but for a mesh shader with a line that is not GLSL.
  const fs::path copy = d.file("assets");
  fs::create_directories(copy / "shaders");
  for (const auto& e : fs::directory_iterator(assets))
    if (e.path().filename() != "shaders") fs::create_directory_symlink(e.path(), copy / e.path().filename());
  for (const auto& e : fs::directory_iterator(fs::path(assets) / "shaders"))
    if (e.path().filename() == "mesh.frag")
      test::writeFile((copy / "shaders/mesh.frag").string(), test::readFile(e.path().string()) + "\nthis is not GLSL\n");
    else
      fs::create_symlink(e.path(), copy / "shaders" / e.path().filename());
  std::vector<std::string> env = ciEnv(d);
  env.push_back("GP_ASSET_DIR=" + copy.string());
  auto r = test::runGame({"--scene", "2", "--seconds", "5", "--data-dir", d.file("data"), "--windowed",
                          "--resolution", "640x360"},
                         env);
  if (noOffscreenGl(r)) GTEST_SKIP() << "no offscreen GL context can be made here: " << r.output;
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // One line, the first the compiler says, then what to do.
  EXPECT_EQ(linesWith(r.output, "glidepath: the game cannot be drawn: shader mesh"), 1u) << r.output;
  EXPECT_EQ(linesWith(r.output, "(reinstall the game or rebuild its assets)"), 1u) << r.output;
  EXPECT_NE(r.output.find(".frag does not compile: 0:"), std::string::npos) << r.output;
  EXPECT_EQ(linesWith(r.output, "First frame on screen"), 0u) << r.output;
}

}  // namespace
}  // namespace gp
