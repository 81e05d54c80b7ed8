// Offscreen GL rendering (SDL_VIDEODRIVER=offscreen, EGL pbuffer on Mesa): the sample mission
// scene rendered to PNG in GL 3.3 core and GLES 3.0 and checked for content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/render/imgui_layer.h"
#include "engine/render/renderer.h"
#include "engine/render/sample_scene.h"
#include "engine/render/window.h"

#include <imgui.h>

namespace gp::render {
namespace {

struct Rgb {
  float r, g, b;
};

Rgb pixel(const Image& img, int x, int yFromBottom) {
  const std::uint8_t* p = &img.rgba[(size_t(img.height - 1 - yFromBottom) * img.width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}
Rgb rowsAverage(const Image& img, int firstRowFromTop, int rows) {
  Rgb s{0, 0, 0};
  for (int y = firstRowFromTop; y < firstRowFromTop + rows; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      s.r += p[0];
      s.g += p[1];
      s.b += p[2];
    }
  float n = 255.f * float(rows * img.width);
  return {s.r / n, s.g / n, s.b / n};
}
size_t distinctColours(const Image& img) {
  std::set<std::uint32_t> c;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    c.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  return c.size();
}
std::string outDir() {
  auto d = std::filesystem::temp_directory_path() / "glidepath_render_tests";
  std::filesystem::create_directories(d);
  return d.string();
}

class GlFixture {
 public:
  // Skips (with the reason) only when no offscreen context of that kind can be made.
  bool open(bool gles, int w, int h, int quality) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig wc;
    wc.width = w;
    wc.height = h;
    wc.gles = gles;
    wc.vsync = false;
    wc.hidden = true;
    window = Window::create(wc, skipReason);
    if (!window) return false;
    RendererConfig rc;
    rc.shaderDir = std::string(GP_SOURCE_DIR) + "/assets/shaders";
    rc.gles = gles;
    rc.quality = quality;
    std::string err;
    renderer = createGlRenderer(rc, err);
    EXPECT_TRUE(renderer) << err;
    return renderer != nullptr;
  }
  Image frame(SampleScene& scene) {
    int w = window->drawableWidth(), h = window->drawableHeight();
    renderer->beginFrame(w, h);
    renderer->drawView(scene.view);
    renderer->drawUi(scene.ui);
    renderer->endFrame();
    Image img;
    EXPECT_TRUE(renderer->readPixels(img)) << renderer->lastError();
    window->swap();
    return img;
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string skipReason;
};

struct ContextCase {
  const char* name;
  bool gles;
  int quality;
};

class GlSceneTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(GlSceneTest, MissionSceneHasSkyGroundAndHud) {
  const ContextCase& c = GetParam();
  GlFixture gl;
  if (!gl.open(c.gles, 320, 240, c.quality)) {
    if (!gl.skipReason.empty()) GTEST_SKIP() << "no offscreen context: " << gl.skipReason;
    return;
  }
  SampleSceneOptions opt;
  opt.props = 40;
  SampleScene scene = buildSampleScene(*gl.renderer, opt, 320, 240);
  for (MeshId id : scene.meshes) ASSERT_NE(id, 0u) << gl.renderer->lastError();
  animateSampleScene(scene, 1.5f);
  Image img = gl.frame(scene);
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 240);
  std::string png = outDir() + "/mission_" + c.name + ".png";
  ASSERT_TRUE(gl.renderer->saveScreenshot(png)) << gl.renderer->lastError();
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  EXPECT_EQ(gl.renderer->lastError(), "");

  EXPECT_GT(distinctColours(img), 200u) << png;
  Rgb top = rowsAverage(img, 0, 4);
  EXPECT_GT(top.b, top.r + 0.15f) << "sky at the top: " << png;
  EXPECT_GT(top.b, 0.5f) << png;
  Rgb bottom = rowsAverage(img, 200, 16);
  EXPECT_LT(bottom.b, bottom.r * 1.3f + 0.05f) << "ground at the bottom, not sky or sea: " << png;
  Rgb quad = pixel(img, 50, 40);  // inside the marker quad at (20,20) 60x40
  EXPECT_NEAR(quad.r, 1.f, 0.02f);
  EXPECT_NEAR(quad.g, 0.1f, 0.02f);
  EXPECT_NEAR(quad.b, 0.6f, 0.02f);
  const FrameStats& st = gl.renderer->lastFrame();
  EXPECT_EQ(st.views, 1);
  EXPECT_EQ(st.uiQuads, 3);
  EXPECT_EQ(st.texts, 1);
  EXPECT_EQ(st.glyphs, 9);  // "Cash 12500" without the space
  EXPECT_GT(st.itemsDrawn, 20);
  EXPECT_LT(st.itemsDrawn, st.items) << "some props are outside the view";
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlSceneTest,
                         ::testing::Values(ContextCase{"gl33_q5", false, 5}, ContextCase{"gl33_q0", false, 0},
                                           ContextCase{"gles30_q3", true, 3}, ContextCase{"gles30_q0", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gp::render
