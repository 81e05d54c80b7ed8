// Offscreen GL rendering (SDL_VIDEODRIVER=offscreen, EGL pbuffer on Mesa): the sample mission
// scene rendered to PNG in GL 3.3 core and GLES 3.0 and checked for content.
#include <sched.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/render/imgui_layer.h"
#include "engine/render/meshgen.h"
#include "engine/render/renderer.h"
#include "engine/render/sample_scene.h"
#include "engine/render/window.h"
#include "tests/render/gl_driver_pin.h"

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
  bool open(bool gles, int w, int h, int quality, bool windowDepth = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig wc;
    wc.depth = windowDepth;
    wc.width = w;
    wc.height = h;
    wc.gles = gles;
    wc.vsync = false;
    wc.hidden = true;
    window = Window::create(wc, skipReason);
    if (!window) return false;
    testing::pinGlDriverLibraries();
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
  // One view drawn alone at the fixture's size: the colour at the middle of the frame.
  Rgb centreOf(const View& v) {
    int w = window->drawableWidth(), h = window->drawableHeight();
    renderer->beginFrame(w, h);
    renderer->drawViews({v});
    renderer->endFrame();
    Image img;
    EXPECT_TRUE(renderer->readPixels(img)) << renderer->lastError();
    return pixel(img, w / 2, h / 2);
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string skipReason;
};

// Opens the fixture or ends the test: skipped, with the reason, when no offscreen context of that
// kind can be made; failed (by open's expectation) when the renderer cannot start.
#define OPEN_GL_OR_SKIP(gl, ...)                                                                 \
  if (!(gl).open(__VA_ARGS__)) {                                                                 \
    if (!(gl).skipReason.empty()) GTEST_SKIP() << "no offscreen context: " << (gl).skipReason; \
    return;                                                                                      \
  }

struct ContextCase {
  const char* name;
  bool gles;
  int quality;
};

class GlSceneTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(GlSceneTest, MissionSceneHasSkyGroundAndHud) {
  const ContextCase& c = GetParam();
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, c.gles, 320, 240, c.quality);
  SampleSceneOptions opt;
  opt.props = 40;
  gl.renderer->setQuality(c.quality);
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

  // The headless backend, fed the same frame, reports the same work.
  RendererConfig hc;
  hc.quality = c.quality;
  auto headless = createHeadlessRenderer(hc);
  SampleScene same = buildSampleScene(*headless, opt, 320, 240);
  animateSampleScene(same, 1.5f);
  headless->beginFrame(320, 240);
  headless->drawView(same.view);
  headless->drawUi(same.ui);
  headless->endFrame();
  const FrameStats& hs = headless->lastFrame();
  EXPECT_EQ(hs.views, st.views);
  EXPECT_EQ(hs.items, st.items);
  EXPECT_EQ(hs.itemsDrawn, st.itemsDrawn);
  EXPECT_EQ(hs.shadows, st.shadows);
  EXPECT_EQ(hs.particles, st.particles);
  EXPECT_EQ(hs.glyphs, st.glyphs);
  EXPECT_EQ(hs.textStrings, st.textStrings);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlSceneTest,
                         ::testing::Values(ContextCase{"gl33_q5", false, 5}, ContextCase{"gl33_q0", false, 0},
                                           ContextCase{"gles30_q3", true, 3}, ContextCase{"gles30_q0", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gp::render

namespace gp::render {
namespace {

TEST(GlWindow, ResizeKeepsUiAnchoredInPixels) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 320, 240, 2);
  SampleSceneOptions opt;
  opt.props = 10;
  SampleScene scene = buildSampleScene(*gl.renderer, opt, 320, 240);
  struct Size {
    int w, h;
  };
  for (Size s : {Size{320, 240}, Size{480, 300}, Size{256, 320}}) {
    gl.window->setSize(s.w, s.h);
    gl.window->pollEvents(nullptr);
    ASSERT_EQ(gl.window->drawableWidth(), s.w);
    ASSERT_EQ(gl.window->drawableHeight(), s.h);
    layoutSampleUi(scene, s.w, s.h);
    Image img = gl.frame(scene);
    ASSERT_EQ(img.width, s.w);
    ASSERT_EQ(img.height, s.h);
    gl.renderer->saveScreenshot(outDir() + "/resize_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
    Rgb marker = pixel(img, 50, 40);  // lower-left anchored
    EXPECT_NEAR(marker.r, 1.f, 0.02f) << s.w << "x" << s.h;
    EXPECT_NEAR(marker.b, 0.6f, 0.02f) << s.w << "x" << s.h;
    Rgb knob = pixel(img, s.w - 80, 60);  // lower-right anchored, centre of the rotated knob
    EXPECT_NEAR(knob.g, 0.2f * 0.2f + 0.9f * 0.8f + 0.f, 0.25f) << s.w << "x" << s.h;
    EXPECT_GT(knob.g, knob.r + 0.3f) << s.w << "x" << s.h;
    Rgb sky = rowsAverage(img, 0, 2);
    EXPECT_GT(sky.b, sky.r + 0.15f) << "the 3D view fills the new size";
  }
}

TEST(GlWindow, OverlayViewportAndClipRect) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, true, 200, 200, 5);
  MeshId cube = gl.renderer->uploadMesh(makeBox({2, 2, 2}, {1.f, 0.f, 0.f, 1.f}));
  ASSERT_NE(cube, 0u);
  View main;  // sky only
  main.environment.skyTop = main.environment.skyHorizon = main.environment.skyBottom = {0.f, 0.f, 1.f};
  main.environment.sunColor = glm::vec3(0.f);
  View overlay;  // depth-only camera in the right half: an unlit red cube ahead
  overlay.depth = 1.f;
  overlay.camera.clearSky = false;
  overlay.camera.viewport = {0.5f, 0.f, 0.5f, 1.f};
  overlay.camera.position = {0.f, 0.f, -5.f};
  overlay.items.push_back({cube, glm::mat4(1.f), glm::vec4(1.f), 0, kUnlit});
  UiList ui;
  UiQuad q;
  q.rect = {0, 0, 200, 200};
  q.color = {0.f, 1.f, 0.f, 1.f};
  q.clipped = true;
  q.clip = {0, 150, 200, 50};  // only the top 50 rows
  ui.add(q);
  gl.renderer->beginFrame(200, 200);
  gl.renderer->drawViews({overlay, main});  // drawn by depth: main first
  gl.renderer->drawUi(ui);
  gl.renderer->endFrame();
  Image img;
  ASSERT_TRUE(gl.renderer->readPixels(img));
  gl.renderer->saveScreenshot(outDir() + "/overlay.png");
  auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f; };
  EXPECT_TRUE(near(pixel(img, 150, 80), {1, 0, 0})) << "cube in the overlay's centre";
  EXPECT_TRUE(near(pixel(img, 50, 80), {0, 0, 1})) << "sky on the left";
  EXPECT_TRUE(near(pixel(img, 50, 180), {0, 1, 0})) << "quad inside the clip";
  EXPECT_TRUE(near(pixel(img, 150, 20), {0, 0, 1})) << "overlay keeps the sky under it";
  EXPECT_EQ(gl.renderer->lastFrame().views, 2);
}

// Translucent untextured quads stacked on one rect (a panel on a full-screen tint, drawn as one
// blend) come out as the two blends one over the other would; a glyph between two such quads
// keeps them apart, and a quad on another rect is its own.
TEST(GlWindow, StackedTranslucentQuadsBlendAsTheyWouldOneByOne) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  View sky;  // pure red under the UI
  sky.environment.skyTop = sky.environment.skyHorizon = sky.environment.skyBottom = {1.f, 0.f, 0.f};
  UiList ui;
  auto quad = [&](Rect r, glm::vec4 c) {
    UiQuad q;
    q.rect = r;
    q.color = c;
    ui.add(q);
  };
  const glm::vec4 tint{0.f, 0.f, 1.f, 0.25f}, panel{0.f, 1.f, 0.f, 0.5f};
  quad({0, 0, 64, 32}, tint);  // bottom half: tint, then panel
  quad({0, 0, 64, 32}, panel);
  quad({0, 32, 64, 32}, tint);  // top half: tint, a text, panel, and a smaller quad on top
  UiText t;
  t.text = ".";
  t.rect = {0, 60, 4, 4};
  t.size = 4;
  ui.add(t);
  quad({0, 32, 64, 32}, panel);
  quad({32, 32, 32, 32}, panel);
  gl.renderer->beginFrame(64, 64);
  gl.renderer->drawViews({sky});
  gl.renderer->drawUi(ui);
  gl.renderer->endFrame();
  Image img;
  ASSERT_TRUE(gl.renderer->readPixels(img));
  auto over = [](glm::vec3 d, glm::vec4 c) { return glm::vec3(c) * c.a + d * (1 - c.a); };
  const glm::vec3 once = over(over({1, 0, 0}, tint), panel), twice = over(once, panel);
  auto expectNear = [](Rgb got, glm::vec3 want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << where;
    EXPECT_NEAR(got.g, want.g, 0.02f) << where;
    EXPECT_NEAR(got.b, want.b, 0.02f) << where;
  };
  expectNear(pixel(img, 16, 16), once, "bottom left");
  expectNear(pixel(img, 48, 16), once, "bottom right");
  expectNear(pixel(img, 16, 40), once, "top left");
  expectNear(pixel(img, 48, 40), twice, "top right: the smaller quad over the panel");
}

// Items go out in few draw calls, yet whatever overlaps keeps the list's order: a quad that
// overlaps nothing drawn since joins the earlier run of its texture, one on top of a textured
// quad comes after it.
TEST(GlWindow, UiRunsJoinWhatDoesNotOverlapAndKeepTheOrderOfWhatDoes) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  const TextureId green = gl.renderer->uploadTexture(Image{1, 1, {0, 255, 0, 255}});
  ASSERT_NE(green, 0u);
  UiList ui;
  auto quad = [&](Rect r, glm::vec4 c, TextureId tex) {
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.texture = tex;
    ui.add(q);
  };
  quad({0, 0, 32, 32}, {1, 0, 0, 1}, 0);       // red
  quad({16, 0, 32, 32}, {1, 1, 1, 1}, green);  // green over red's right half
  quad({40, 40, 16, 16}, {0, 0, 1, 1}, 0);     // blue, clear of the green: joins red's run
  quad({20, 8, 8, 8}, {1, 1, 0, 1}, 0);        // yellow on the green: after it
  quad({0, 48, 8, 8}, {1, 1, 1, 0}, 0);        // clear: nothing to draw
  gl.renderer->beginFrame(64, 64);
  gl.renderer->drawUi(ui);
  gl.renderer->endFrame();
  Image img;
  ASSERT_TRUE(gl.renderer->readPixels(img));
  struct Case {
    int x, y;
    Rgb want;
    const char* what;
  } cases[] = {{8, 8, {1, 0, 0}, "red alone"},   {24, 4, {0, 1, 0}, "green over red"},
               {44, 44, {0, 0, 1}, "blue"},      {24, 12, {1, 1, 0}, "yellow over green"},
               {4, 52, {0, 0, 0}, "clear quad"}};
  for (const Case& c : cases) {
    const Rgb got = pixel(img, c.x, c.y);
    EXPECT_NEAR(got.r, c.want.r, 0.02f) << c.what;
    EXPECT_NEAR(got.g, c.want.g, 0.02f) << c.what;
    EXPECT_NEAR(got.b, c.want.b, 0.02f) << c.what;
  }
  EXPECT_EQ(gl.renderer->lastFrame().uiDraws, 3);  // red and blue; green; yellow
  EXPECT_EQ(gl.renderer->lastFrame().uiQuads, 5);
}

// The face toward the camera is lit by a sun that shines on it and only ambient-lit by one behind
// the box: normals reach the shader facing outward. The vertex colour's channels keep their ratios.
TEST(GlWindow, SunLightsTheFacesItShinesOnInTheirVertexColour) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  MeshId box = gl.renderer->uploadMesh(makeBox({2, 2, 2}, {1.f, 0.5f, 0.25f, 1.f}));
  ASSERT_NE(box, 0u);
  auto centre = [&](glm::vec3 sun) {
    View v;
    v.camera.position = {0.f, 0.f, -5.f};  // looking along +z at the box's -z face
    v.environment.sunDirection = glm::normalize(sun);
    v.environment.sunColor = glm::vec3(0.7f);
    v.environment.ambient = glm::vec3(0.2f);
    v.items.push_back({box, glm::mat4(1.f), glm::vec4(1.f), 0, 0});
    return gl.centreOf(v);
  };
  Rgb lit = centre({0.f, -1.f, 1.f}), dark = centre({0.f, -1.f, -1.f});
  EXPECT_GT(lit.r, 0.55f);
  EXPECT_LT(dark.r, 0.3f);
  EXPECT_NEAR(lit.g / lit.r, 0.5f, 0.06f);
  EXPECT_NEAR(lit.b / lit.r, 0.25f, 0.06f);
}

// A face drawn without culling shows the light on the side the camera sees, and the fog reaches
// that side's colour too; a culled face has only its front. Each case is a lit red plane (its
// front faces up) seen from above or below, near or 900 m away in fog from 300 to 1500 m.
TEST(GlWindow, EachSideOfAFaceHasItsOwnLightAndBothHaveFog) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 3);
  MeshId plane = gl.renderer->uploadMesh(makePlane(100.f, 100.f, 1, {1.f, 0.f, 0.f, 1.f}));
  ASSERT_NE(plane, 0u);
  struct Case {
    const char* name;
    std::uint32_t flags;
    float cameraY, sunY, red, blue;  // the sun shines down (-1) or up (+1)
  } cases[] = {
      {"front, lit", 0, 10.f, -1.f, 0.9f, 0.f},
      {"front of a double-sided face, lit", kDoubleSided, 10.f, -1.f, 0.9f, 0.f},
      {"back, the sun on the front", kDoubleSided, -10.f, -1.f, 0.2f, 0.f},
      {"back, the sun on it", kDoubleSided, -10.f, 1.f, 0.9f, 0.f},
      {"front in half fog", 0, 900.f, -1.f, 0.45f, 0.5f},
      {"back in half fog, the sun on the front", kDoubleSided, -900.f, -1.f, 0.1f, 0.5f},
      {"back in half fog, the sun on it", kDoubleSided, -900.f, 1.f, 0.45f, 0.5f},
  };
  for (const Case& c : cases) {
    View v;
    v.camera.position = {0.f, c.cameraY, 0.f};
    v.camera.rotation = glm::angleAxis(glm::radians(c.cameraY > 0 ? 90.f : -90.f), glm::vec3(1, 0, 0));
    v.environment.sunDirection = {0.f, c.sunY, 0.f};
    v.environment.sunColor = glm::vec3(0.7f);
    v.environment.ambient = glm::vec3(0.2f);
    v.environment.fogColor = {0.f, 0.f, 1.f};
    v.environment.fogStart = 300.f;
    v.environment.fogEnd = 1500.f;
    v.items.push_back({plane, glm::mat4(1.f), glm::vec4(1.f), 0, c.flags});
    Rgb got = gl.centreOf(v);
    EXPECT_NEAR(got.r, c.red, 0.04f) << c.name;
    EXPECT_NEAR(got.b, c.blue, 0.04f) << c.name;
    EXPECT_EQ(gl.renderer->lastFrame().pixelFog, 0) << c.name << ": fog from the corners";
  }
}

// The software rasteriser gets a few workers unless the user chose how many.
// A window asked for wider or taller than the display shrinks to fit it, keeping its shape: at
// 2520x1080 on a 1920x1080 desktop it hung 300 px off each side, the HUD's edges with it.
TEST(WindowFit, AWindowLargerThanTheDisplayShrinksToFitKeepingItsShape) {
  struct Case {
    int w, h, areaW, areaH, fitW, fitH;
  } cases[] = {{2520, 1080, 1920, 1080, 1920, 823}, {1280, 720, 1920, 1080, 1280, 720},
               {2520, 1080, 2560, 1440, 2520, 1080}, {1280, 720, 1280, 690, 1227, 690},
               {800, 600, 0, 0, 800, 600}};
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    fitWindow(w, h, c.areaW, c.areaH);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h << " on " << c.areaW << "x" << c.areaH;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h << " on " << c.areaW << "x" << c.areaH;
  }
}

TEST(GlWindow, RasteriserWorkersAreTheCoresUpToFourUnlessTheUserSetThem) {
  for (auto [cores, threads] : {std::pair{0, 1}, {1, 1}, {2, 2}, {4, 4}, {15, 4}}) EXPECT_EQ(rasteriserThreads(cores), threads);
  for (const char* user : {static_cast<const char*>(nullptr), "7"}) {
    if (user) setenv("LP_NUM_THREADS", user, 1);
    else unsetenv("LP_NUM_THREADS");
    GlFixture gl;
    OPEN_GL_OR_SKIP(gl, false, 16, 16, 5);
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    ASSERT_NE(getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::string(getenv("LP_NUM_THREADS")), user ? user : std::to_string(rasteriserThreads(CPU_COUNT(&set))));
  }
  unsetenv("LP_NUM_THREADS");
}

// Fog by distance from the camera, worked out at the corners of small faces and for every pixel of
// a face too large for that: the ground right under the camera on one 8 km quad stays clear
// although all its corners are deep in fog, and a box halfway into the fog is half fogged.
TEST(GlWindow, FogFollowsTheDistanceOnSmallFacesAndHugeOnes) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 3);  // drawn 1800 m out
  MeshId ground = gl.renderer->uploadMesh(makePlane(8000.f, 8000.f, 1, {1.f, 0.f, 0.f, 1.f}));
  MeshId box = gl.renderer->uploadMesh(makeBox({40, 40, 40}, glm::vec4(1.f)));
  ASSERT_NE(ground, 0u);
  ASSERT_NE(box, 0u);
  auto centre = [&](View v) {
    v.environment.fogColor = {0.f, 0.f, 1.f};
    v.environment.fogStart = 300.f;
    v.environment.fogEnd = 1500.f;
    return gl.centreOf(v);
  };
  View down;
  down.camera.position = {0.f, 10.f, 0.f};
  down.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));  // looking down
  down.items.push_back({ground, glm::mat4(1.f), glm::vec4(1.f), 0, kUnlit});
  Rgb under = centre(down);
  EXPECT_GT(under.r, 0.9f) << "10 m away: no fog";
  EXPECT_LT(under.b, 0.1f);
  EXPECT_EQ(gl.renderer->lastFrame().pixelFog, 1) << "reaching into the fog: fog per pixel";
  // A large face nearer than the fog's start all over has no fog anywhere: from its corners.
  MeshId apron = gl.renderer->uploadMesh(makePlane(400.f, 400.f, 1, {1.f, 0.f, 0.f, 1.f}));
  ASSERT_NE(apron, 0u);
  down.items = {{apron, glm::mat4(1.f), glm::vec4(1.f), 0, kUnlit}};
  under = centre(down);
  EXPECT_GT(under.r, 0.9f);
  EXPECT_LT(under.b, 0.1f);
  EXPECT_EQ(gl.renderer->lastFrame().pixelFog, 0);
  View ahead;
  ahead.items.push_back({box, glm::translate(glm::mat4(1.f), {0.f, 0.f, 920.f}), glm::vec4(1.f), 0, kUnlit});
  Rgb half = centre(ahead);  // its near face 900 m away: halfway from 300 to 1500
  EXPECT_NEAR(half.r, 0.5f, 0.04f);
  EXPECT_GT(half.b, 0.95f);
}

// Nearer surfaces hide farther ones drawn after them, whether the window has a depth buffer of
// its own or the renderer needs its target for one, at full and at reduced render scale.
TEST(GlWindow, DepthHidesFartherSurfacesWithOrWithoutAWindowDepthBuffer) {
  struct Case {
    bool windowDepth;
    int quality;
  } cases[] = {{true, 3}, {false, 3}, {false, 0}};  // level 3: full scale, no multisampling
  for (const Case& c : cases) {
    GlFixture gl;
    OPEN_GL_OR_SKIP(gl, false, 64, 64, c.quality, c.windowDepth);
    // Opaque items go near to far: the small red box behind is drawn after the wide green one.
    MeshId nearBox = gl.renderer->uploadMesh(makeBox({4, 4, 1}, {0.f, 1.f, 0.f, 1.f}));
    MeshId farBox = gl.renderer->uploadMesh(makeBox({1, 1, 1}, {1.f, 0.f, 0.f, 1.f}));
    View v;
    v.camera.position = {0.f, 0.f, -5.f};
    v.items.push_back({nearBox, glm::mat4(1.f), glm::vec4(1.f), 0, kUnlit});
    v.items.push_back({farBox, glm::translate(glm::mat4(1.f), {0.f, 0.f, 3.f}), glm::vec4(1.f), 0, kUnlit});
    gl.renderer->beginFrame(64, 64);
    gl.renderer->drawViews({v});
    gl.renderer->endFrame();
    Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    Rgb mid = pixel(img, 32, 32);
    EXPECT_GT(mid.g, 0.9f) << "window depth " << c.windowDepth << ", level " << c.quality;
    EXPECT_LT(mid.r, 0.1f) << "window depth " << c.windowDepth << ", level " << c.quality;
  }
}

// A blended, unlit, textured world sprite faces the camera at its origin, its size the model's
// scale, its texture tinted by the material colour.
TEST(GlWindow, WorldSpriteFacesTheCameraAtItsSizeAndTint) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  MeshId quad = gl.renderer->uploadMesh(makeQuadSprite(1.f, 1.f));
  TextureId white = gl.renderer->uploadTexture(Image{2, 2, std::vector<std::uint8_t>(16, 255)});
  ASSERT_NE(quad, 0u);
  ASSERT_NE(white, 0u);
  View v;
  v.environment.skyTop = v.environment.skyHorizon = v.environment.skyBottom = {0.f, 0.f, 1.f};
  v.environment.fogStart = 1000.f;
  v.environment.fogEnd = 2000.f;
  // Seen from the side: a flat quad in the x/y plane would be edge-on; a sprite still faces us.
  v.camera.position = {-5.f, 0.f, 0.f};
  v.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  v.camera.fovDegrees = 90.f;  // 10 m across at the sprite's distance
  glm::mat4 model = glm::scale(glm::mat4(1.f), glm::vec3(4.f, 4.f, 1.f));
  v.items.push_back({quad, model, glm::vec4(1.f, 0.5f, 0.f, 1.f), white, kBillboard | kTransparent | kUnlit});
  gl.renderer->beginFrame(64, 64);
  gl.renderer->drawViews({v});
  gl.renderer->endFrame();
  Image img;
  ASSERT_TRUE(gl.renderer->readPixels(img));
  Rgb mid = pixel(img, 32, 32), inside = pixel(img, 32 + 10, 32 + 10), outside = pixel(img, 32 + 16, 32);
  EXPECT_GT(mid.r, 0.9f);
  EXPECT_NEAR(mid.g, 0.5f, 0.05f);
  EXPECT_LT(mid.b, 0.05f);
  EXPECT_GT(inside.r, 0.9f) << "4 m across: 2 m (12.8 px) each way from the centre";
  EXPECT_GT(outside.b, 0.9f) << "the sky beyond its edge";
}

// Water seen edge-on near the horizon: at a level with waves its outline moves with time; a flat
// level draws the same frame at any time.
TEST(GlWindow, WaterWavesMoveOnlyAtLevelsThatHaveThem) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  MeshId water = gl.renderer->uploadMesh(makePlane(40.f, 40.f, 48, {0.f, 0.3f, 0.8f, 1.f}));
  ASSERT_NE(water, 0u);
  auto frame = [&](float time) {
    View v;
    v.camera.position = {0.f, 1.f, -20.f};  // just above the surface, looking along it
    v.environment.time = time;
    v.environment.fogStart = 1000.f;
    v.environment.fogEnd = 2000.f;
    v.items.push_back({water, glm::mat4(1.f), glm::vec4(1.f), 0, kWater});
    gl.renderer->beginFrame(64, 64);
    gl.renderer->drawViews({v});
    gl.renderer->endFrame();
    Image img;
    EXPECT_TRUE(gl.renderer->readPixels(img));
    return img.rgba;
  };
  EXPECT_NE(frame(0.f), frame(1.3f)) << "waves at level 5";
  gl.renderer->setQuality(0);
  EXPECT_EQ(frame(0.f), frame(1.3f)) << "flat water at level 0";
}

// A one-texel checkerboard shrunk to a few pixels reads its small mip levels: grey, not black
// (an incomplete chain) nor black and white (level 0 alone). Text reads the one-channel atlas.
// Text is ringed by its outline, about a twentieth of its size wide and at least a pixel, on
// every side of each glyph and nowhere past that; a translucent outline lets the background
// through, and text without one has none. White "I"s with a black outline on red: how much of
// a pixel is not the red background, 1 - r + g, is the glyph and its ring together.
TEST(GlWindow, TextOutlinesRingEachGlyphAtTheirWidth) {
  for (const bool gles : {false, true}) {
    GlFixture gl;
    OPEN_GL_OR_SKIP(gl, gles, 160, 100, 5);
    View red;
    red.environment.skyTop = red.environment.skyHorizon = red.environment.skyBottom = {1.f, 0.f, 0.f};
    struct Case {
      float size, outlineAlpha;
      int ringTo;            // pixels out from the glyph's last white one that its ring covers
      float least, most;     // how much of those pixels it covers
      int clearAt;           // pixels out: background
    } cases[] = {{20, 1.f, 1, 0.5f, 1.f, 3},     // a pixel wide
                 {60, 1.f, 2, 0.9f, 1.f, 5},     // three pixels wide
                 {60, 0.5f, 2, 0.4f, 0.85f, 5},  // translucent
                 {60, 0.f, 0, 0.f, 0.f, 2}};     // none
    for (const Case& c : cases) {
      const std::string what = std::string(gles ? "GLES, " : "GL, ") + std::to_string(int(c.size)) +
                               " px, outline alpha " + std::to_string(c.outlineAlpha);
      UiList ui;
      UiText t;
      t.text = "I I";
      t.rect = {20, 10, 120, 80};
      t.size = c.size;
      t.valign = VAlign::Middle;
      t.outline = {0.f, 0.f, 0.f, c.outlineAlpha};
      ui.add(t);
      gl.renderer->beginFrame(160, 100);
      gl.renderer->drawViews({red});
      gl.renderer->drawUi(ui);
      gl.renderer->endFrame();
      Image img;
      ASSERT_TRUE(gl.renderer->readPixels(img));
      EXPECT_EQ(gl.renderer->lastFrame().uiDraws, 1) << what << ": the text and its outline in one draw";
      auto white = [&](int x, int y) { return pixel(img, x, y).g > 0.5f; };
      auto covered = [&](int x, int y) {
        const Rgb p = pixel(img, x, y);
        return 1 - p.r + p.g;
      };
      // The glyphs' white runs on the middle row; the first one's top.
      const int midY = 50;
      std::vector<int> starts, ends;
      for (int x = 1; x + 1 < 160; ++x) {
        if (white(x, midY) && !white(x - 1, midY)) starts.push_back(x);
        if (white(x, midY) && !white(x + 1, midY)) ends.push_back(x);
      }
      ASSERT_EQ(starts.size(), 2u) << what << ": two glyphs on the middle row";
      ASSERT_EQ(ends.size(), 2u) << what;
      const int midX = (starts[0] + ends[0]) / 2;
      int top = midY;
      while (top + 1 < 100 && white(midX, top + 1)) ++top;
      struct Side {
        int x, y, dx, dy;
        const char* name;
      } sides[] = {{starts[0], midY, -1, 0, "left of the first"}, {ends[0], midY, 1, 0, "right of the first"},
                   {starts[1], midY, -1, 0, "left of the second"}, {ends[1], midY, 1, 0, "right of the second"},
                   {midX, top, 0, 1, "above the first"}};
      for (const Side& sd : sides) {
        for (int k = 1; k <= c.ringTo; ++k) {
          const float got = covered(sd.x + sd.dx * k, sd.y + sd.dy * k);
          EXPECT_GE(got, c.least) << what << ", " << sd.name << ", " << k << " px out";
          EXPECT_LE(got, c.most + 0.02f) << what << ", " << sd.name << ", " << k << " px out";
        }
        EXPECT_LT(covered(sd.x + sd.dx * c.clearAt, sd.y + sd.dy * c.clearAt), 0.05f)
            << what << ", " << sd.name << ", " << c.clearAt << " px out: background";
      }
      EXPECT_GT(pixel(img, midX, midY).b, 0.9f) << what << ": the glyph over its outline";
    }
  }
}

// A UI texture that shows only in part (a ring round a clear middle, a disc in a wide clear
// image) is drawn only where it shows, with the very pixels of the whole quad: the same quads of a
// repeating copy of it (drawn whole) on the same background come out the same, magnified,
// minified, rotated and filled part way.
TEST(GlWindow, UiTexturesClearInPartsDrawTheSamePixelsAsWholeQuads) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 200, 160, 5);
  auto shaped = [](int w, int h, float inner, float outer) {
    Image img{w, h, {}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float dx = (x + 0.5f - w / 2.f) / (h / 2.f), dy = (y + 0.5f - h / 2.f) / (h / 2.f);
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp((outer - r) * 8, 0.f, 1.f) * std::clamp((r - inner) * 8, 0.f, 1.f);
        img.rgba.insert(img.rgba.end(), {std::uint8_t(200 + x % 50), std::uint8_t(120 + y % 100), 90,
                                         std::uint8_t(std::lround(a * 255))});
      }
    return img;
  };
  const Image ring = shaped(64, 64, 0.7f, 0.95f), disc = shaped(170, 130, -1.f, 0.6f);
  TextureOptions repeat;
  repeat.repeat = true;
  const TextureId ids[2][2] = {{gl.renderer->uploadTexture(ring), gl.renderer->uploadTexture(disc)},
                               {gl.renderer->uploadTexture(ring, repeat), gl.renderer->uploadTexture(disc, repeat)}};
  View sky;  // a gradient under the UI, so any pixel blended differently shows
  sky.environment.skyTop = {0.1f, 0.3f, 0.9f};
  sky.environment.skyHorizon = {0.9f, 0.6f, 0.2f};
  Image frames[2];
  for (int whole = 0; whole < 2; ++whole) {
    UiList ui;
    auto quad = [&](Rect r, int tex, float rotation, float fill) {
      UiQuad q;
      q.rect = r;
      q.rect.w *= fill;
      q.uv.w = fill;
      q.texture = ids[whole][tex];
      q.color = {1.f, 1.f, 1.f, 0.8f};
      q.rotationDegrees = rotation;
      ui.add(q);
    };
    quad({4, 4, 120, 120}, 0, 0, 1);       // the ring magnified
    quad({130, 10, 24, 24}, 0, 0, 1);      // and minified
    quad({130, 50, 60, 60}, 0, 30, 1);     // rotated
    quad({60, 100, 130, 56}, 1, 0, 1);     // the disc, wider than tall
    quad({10, 120, 85, 38}, 1, -20, 0.7f); // filled part way, rotated
    quad({160, 120, 30, 22}, 1, 0, 1);     // minified
    gl.renderer->beginFrame(200, 160);
    gl.renderer->drawViews({sky});
    gl.renderer->drawUi(ui);
    gl.renderer->endFrame();
    ASSERT_TRUE(gl.renderer->readPixels(frames[whole]));
  }
  int differ = 0, worst = 0, shown = 0;
  for (size_t i = 0; i < frames[0].rgba.size(); ++i) {
    const int d = std::abs(int(frames[0].rgba[i]) - int(frames[1].rgba[i]));
    differ += d > 1;
    worst = std::max(worst, d);
  }
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) shown += pixel(frames[0], x, y).g > 0.4f && pixel(frames[0], x, y).r > 0.6f;
  EXPECT_EQ(differ, 0) << "channels off by more than one step; the worst by " << worst;
  EXPECT_GT(shown, 2000) << "the textures are drawn";
}

TEST(GlWindow, MinifiedTexturesReadTheirMipmapsAndTextIsWhite) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 5);
  Image checker{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      checker.rgba.insert(checker.rgba.end(), {v, v, v, 255});
    }
  TextureId tex = gl.renderer->uploadTexture(checker);
  ASSERT_NE(tex, 0u) << gl.renderer->lastError();
  View black;
  black.environment.skyTop = black.environment.skyHorizon = black.environment.skyBottom = glm::vec3(0.f);
  UiList ui;
  UiQuad q;
  q.rect = {8, 8, 4, 4};
  q.texture = tex;
  ui.add(q);
  UiText t;
  t.text = "WWWWWWWW";
  t.rect = {0, 32, 64, 32};
  t.size = 30.f;
  ui.add(t);
  gl.renderer->beginFrame(64, 64);
  gl.renderer->drawViews({black});
  gl.renderer->drawUi(ui);
  gl.renderer->endFrame();
  Image img;
  ASSERT_TRUE(gl.renderer->readPixels(img));
  for (int y = 9; y < 11; ++y)
    for (int x = 9; x < 11; ++x) EXPECT_NEAR(pixel(img, x, y).r, 0.5f, 0.12f) << x << "," << y;
  float brightest = 0.f, tint = 0.f;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgb p = pixel(img, x, y);
      brightest = std::max(brightest, p.r);
      tint = std::max({tint, std::abs(p.r - p.g), std::abs(p.r - p.b)});
    }
  EXPECT_GT(brightest, 0.9f) << "the glyphs' coverage reaches the alpha";
  EXPECT_LT(tint, 0.02f) << "text is white on black, not tinted";
}

TEST(GlWindow, ImGuiDrawsAWindowOverTheFrame) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 320, 240, 0);
  ImGuiLayer imgui;
  std::string err;
  ASSERT_TRUE(imgui.init(*gl.window, err, true)) << err;
  Image after;
  for (int frame = 0; frame < 2; ++frame) {  // ImGui lays a new window out on its second frame
    gl.renderer->beginFrame(320, 240);
    gl.renderer->drawUi({});
    imgui.newFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(120, 80));
    ImGui::Begin("FPS");
    ImGui::Text("60.0 FPS");
    ImGui::End();
    imgui.render();
    gl.renderer->endFrame();
    ASSERT_TRUE(gl.renderer->readPixels(after));
    gl.window->swap();
  }
  gl.window->setSize(300, 200);  // the offscreen driver replaces the SDL window: ImGui follows
  gl.renderer->beginFrame(300, 200);
  imgui.newFrame();
  ImGui::Text("still here");
  imgui.render();
  gl.renderer->endFrame();
  EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 300.f);
  gl.renderer->saveScreenshot(outDir() + "/imgui.png");
  Rgb inside = pixel(after, 60, 240 - 60), outside = pixel(after, 250, 120);
  EXPECT_GT(inside.r + inside.g + inside.b, 0.05f) << "the ImGui window is drawn (top-left, GUI origin top left)";
  EXPECT_LT(outside.r + outside.g + outside.b, 0.01f) << "black frame elsewhere";
}

TEST(GlWindow, ErrorsAreOneLineNotCrashes) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string err;
  EXPECT_EQ(Window::create({}, err), nullptr);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos);

  EXPECT_EQ(createGlRenderer({}, err), nullptr) << "no current context";
  EXPECT_NE(err.find("no current OpenGL context"), std::string::npos) << err;

  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 0);
  RendererConfig rc;
  rc.shaderDir = "/nonexistent/shaders";
  EXPECT_EQ(createGlRenderer(rc, err), nullptr);
  EXPECT_NE(err.find("/nonexistent/shaders/mesh.vert"), std::string::npos) << err;
  rc.shaderDir = std::string(GP_SOURCE_DIR) + "/assets/shaders";
  rc.fontPath = "/nonexistent/font.ttf";
  EXPECT_EQ(createGlRenderer(rc, err), nullptr);
  EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos) << err;
  EXPECT_FALSE(gl.renderer->saveScreenshot("/nonexistent/dir/shot.png")) << "nothing drawn yet";
  gl.renderer->beginFrame(64, 64);
  gl.renderer->endFrame();
  EXPECT_FALSE(gl.renderer->saveScreenshot("/nonexistent/dir/shot.png"));
  EXPECT_NE(gl.renderer->lastError().find("/nonexistent/dir/shot.png"), std::string::npos);
}

// Programs compile on first use: a broken scene shader shows up when a view draws with it (once,
// named, the UI still drawn); a broken UI shader, which every frame needs, stops the start.
TEST(GlWindow, BrokenShadersAreNamedWhenNeeded) {
  GlFixture gl;
  OPEN_GL_OR_SKIP(gl, false, 64, 64, 0);
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(outDir()) / "broken_shaders";
  auto breakOne = [&](const char* file) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::path(GP_SOURCE_DIR) / "assets/shaders"))
      fs::copy_file(e.path(), dir / e.path().filename());
    std::ofstream(dir / file, std::ios::app) << "\nthis is not GLSL\n";
  };
  RendererConfig rc;
  rc.shaderDir = dir.string();
  std::string err;
  breakOne("ui.frag");
  EXPECT_EQ(createGlRenderer(rc, err), nullptr);
  EXPECT_NE(err.find("shader ui.frag does not compile"), std::string::npos) << err;

  breakOne("mesh.frag");
  auto r = createGlRenderer(rc, err);
  ASSERT_NE(r, nullptr) << err;
  SampleSceneOptions opt;
  opt.props = 2;
  SampleScene scene = buildSampleScene(*r, opt, 64, 64);
  for (int frame = 0; frame < 2; ++frame) {
    r->beginFrame(64, 64);
    r->drawView(scene.view);
    r->drawUi(scene.ui);
    r->endFrame();
    EXPECT_EQ(r->lastFrame().uiQuads, int(scene.ui.items.size()) - r->lastFrame().texts) << "the UI still draws";
    if (frame == 0) {
      EXPECT_EQ(r->lastError().rfind("shader mesh", 0), 0u) << r->lastError();
      EXPECT_NE(r->lastError().find(".frag does not compile"), std::string::npos) << r->lastError();
      r->saveScreenshot("/nonexistent/dir/shot.png");  // another error in between
    }
  }
  EXPECT_EQ(r->lastError().find("mesh.frag"), std::string::npos) << "reported once, not every frame: " << r->lastError();
  EXPECT_EQ(r->brokenProgram().rfind("shader mesh", 0), 0u) << "kept for the game to stop on: " << r->brokenProgram();
}

}  // namespace
}  // namespace gp::render
