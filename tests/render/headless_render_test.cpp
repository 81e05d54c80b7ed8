// The headless renderer: same interface, no GL. It refuses bad data like the GL backend and
// counts what a frame asked for, so game runs with --headless can be checked.
#include <gtest/gtest.h>

#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/sample_scene.h"

namespace gp::render {
namespace {

// Checks the renderer without GL, along with the mesh, view-order, quality and mipmap code that
// needs no graphics context. The renderer tests create one renderer, feed it meshes, images or
// whole frames, then read back handles, the last error and the frame's counters, where handle 0
// means refused. A frame runs from beginFrame through views and then UI to endFrame, and its
// statistics are read after that. The remaining tests call plain functions, or step the adaptive
// quality controller with made-up frame times.
MeshData triangle() {
  MeshData m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 2};
  return m;
}

TEST(MeshValidation, RefusesInconsistentOrUnsafeData) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one breaks a
    // single property of an otherwise valid triangle, so the message can only come from that
    // defect.
    void (*spoil)(MeshData&);
    const char* mentions;
  };
  // The triangle has three vertices, so 2 is the highest valid index and every filled per-vertex
  // array needs three entries. An empty index list is refused with the same message as a partial
  // triangle, although 0 divides by 3.
  const Case cases[] = {
      {"no positions", [](MeshData& m) { m.positions.clear(); }, "no positions"},
      {"index past the end", [](MeshData& m) { m.indices[2] = 3; }, "out of range"},
      {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "multiple of 3"},
      {"no indices", [](MeshData& m) { m.indices.clear(); }, "multiple of 3"},
      {"normals short", [](MeshData& m) { m.normals = {{0, 0, 1}}; }, "normals"},
      {"colours long", [](MeshData& m) { m.colors.assign(4, glm::vec4(1)); }, "colours"},
      {"uvs short", [](MeshData& m) { m.uvs.assign(2, glm::vec2(0)); }, "uvs"},
      {"NaN position", [](MeshData& m) { m.positions[1].y = std::nanf(""); }, "non-finite"},
  };
  EXPECT_EQ(validateMesh(triangle()), "");
  auto r = createHeadlessRenderer();
  for (const Case& c : cases) {
    // A fresh triangle each time keeps one case's damage out of the next.
    MeshData m = triangle();
    c.spoil(m);
    std::string why = validateMesh(m);
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(r->uploadMesh(m), 0u) << c.what;
    EXPECT_EQ(r->lastError(), why);
  }
  // The same renderer has just refused every bad mesh, so this also shows that a refusal does not
  // block later uploads.
  EXPECT_NE(r->uploadMesh(triangle()), 0u);
}

TEST(HeadlessRenderer, RefusesBadTexturesAndHasNoPixels) {
  auto r = createHeadlessRenderer();
  // Four bytes per texel: 4x4 needs 64 bytes and gets 10, while the 2x2 image below has exactly
  // its 16.
  Image bad{4, 4, std::vector<std::uint8_t>(10)};
  EXPECT_EQ(r->uploadTexture(bad), 0u);
  Image good{2, 2, std::vector<std::uint8_t>(16, 255)};
  EXPECT_NE(r->uploadTexture(good), 0u);
  EXPECT_EQ(r->loadTexture("/nonexistent/handle.png"), 0u);
  EXPECT_NE(r->lastError().find("/nonexistent/handle.png"), std::string::npos);
  Image out;
  EXPECT_FALSE(r->readPixels(out));
  EXPECT_FALSE(r->saveScreenshot("/tmp/never.png"));
  EXPECT_TRUE(r->headless());
}

TEST(HeadlessRenderer, CountsViewsItemsUiAndFollowsQuality) {
  auto r = createHeadlessRenderer();
  SampleSceneOptions opt;
  opt.props = 10;
  opt.particles = 100;
  SampleScene scene = buildSampleScene(*r, opt, 640, 480);
  View overlay = scene.view;
  overlay.depth = 1.f;
  overlay.camera.clearSky = false;  // drawn over the scene view
  overlay.items.resize(2);
  View off = scene.view;
  off.enabled = false;
  // The overlay is a copy of the scene view cut to two items, so it still brings its own shadows
  // and particles. That is why the expected counts below are doubled, while items are the scene's
  // plus 2.
  std::vector<View> views = {overlay, scene.view, off};

  struct Case {
    int quality;
    int shadows, particles;
  };
  // Level 0 keeps a quarter of the particles, rounded down per group: 100 gives 25 and 25 gives 6,
  // so two views make 62. Level 5 keeps all 125 per view, 250 in total.
  const Case cases[] = {{0, 0, 2 * (25 + 6)}, {5, 2 * kAircraftCount, 2 * (100 + 25)}};
  for (const Case& c : cases) {
    r->setQuality(c.quality);
    r->beginFrame(640, 480);
    r->drawViews(views);
    r->drawUi(scene.ui);
    r->endFrame();
    const FrameStats& st = r->lastFrame();
    EXPECT_EQ(st.views, 2) << "the disabled view is skipped";
    EXPECT_EQ(st.items, int(scene.view.items.size()) + 2);
    EXPECT_EQ(st.shadows, c.shadows) << "quality " << c.quality;
    EXPECT_EQ(st.particles, c.particles) << "quality " << c.quality;
    EXPECT_EQ(st.uiQuads, 3);
    EXPECT_EQ(st.texts, 1);
    ASSERT_EQ(st.textStrings.size(), 1u);
    EXPECT_EQ(st.textStrings[0], "Cash 12500");
  }
  // A later view that clears the sky over the whole frame hides the ones before it; one that
  // covers only part of the frame does not.
  for (float width : {1.f, 0.5f}) {
    View cover = overlay;
    cover.camera.clearSky = true;
    cover.camera.viewport = {0.f, 0.f, width, 1.f};
    r->beginFrame(640, 480);
    // The cover is listed first, yet its depth draws it after the scene. At full width only its
    // own 2 items are counted; at half width the scene's are added.
    r->drawViews({cover, scene.view});
    r->endFrame();
    EXPECT_EQ(r->lastFrame().views, width == 1.f ? 1 : 2) << "cover width " << width;
    EXPECT_EQ(r->lastFrame().items, width == 1.f ? 2 : 2 + int(scene.view.items.size())) << "cover width " << width;
  }
  r->beginFrame(640, 480);
  r->drawUi(scene.ui);
  r->drawView(scene.view);
  r->endFrame();
  EXPECT_EQ(r->lastFrame().views, 0) << "a view after the UI is refused";
  EXPECT_NE(r->lastError().find("drawView after drawUi"), std::string::npos);

  r->setQuality(99);
  EXPECT_EQ(r->qualityLevel(), kMaxQuality);
  r->setQuality(-3);
  EXPECT_EQ(r->qualityLevel(), 0);
}

TEST(ViewOrder, ByDepthThenOrderGivenSkippingDisabled) {
  std::vector<View> v(5);
  float depths[] = {2.f, -1.f, 2.f, 0.f, -1.f};
  for (size_t i = 0; i < v.size(); ++i) v[i].depth = depths[i];
  v[3].enabled = false;
  // Views 1 and 4 tie at -1 and views 0 and 2 at 2, so each pair keeps its given order; view 3 is
  // disabled and left out.
  EXPECT_EQ(viewOrder(v), (std::vector<std::size_t>{1, 4, 0, 2}));
}

TEST(QualityTable, LevelsGrowInCostAndLevelZeroIsCheap) {
  for (int q = 1; q <= kMaxQuality; ++q) {
    EXPECT_GE(quality(q).renderScale, quality(q - 1).renderScale);
    EXPECT_GE(quality(q).msaaSamples, quality(q - 1).msaaSamples);
    EXPECT_GE(quality(q).drawDistance, quality(q - 1).drawDistance);
    EXPECT_GE(quality(q).particleDensity, quality(q - 1).particleDensity);
    EXPECT_GE(quality(q).waterGrid, quality(q - 1).waterGrid);
  }
  const QualityLevel& low = quality(0);
  EXPECT_LE(low.renderScale, 0.5f);
  EXPECT_EQ(low.msaaSamples, 0);
  EXPECT_EQ(low.water, WaterDetail::Flat);
  EXPECT_EQ(low.shadows, ShadowDetail::Off);
  // Comparing addresses shows that an out-of-range level yields the very same table entry as the
  // nearest valid one.
  EXPECT_EQ(&quality(-1), &quality(0));
  EXPECT_EQ(&quality(6), &quality(5));
}

// --quality auto at a 60 fps target: frames over it for 2 s step the level down, one level each
// 2 s while they stay slow; a slow frame now and then does not; frames under 60 % of it for 5 s
// step it back up, at most to 5.
TEST(AdaptiveQuality, DownAfterTwoSlowSecondsUpAfterFiveWithRoom) {
  const double dt = 1.0 / 60;
  AdaptiveQuality adaptive(dt);
  int level = 5;
  // The controller and level carry over between runs, so slow or fast time left from one call
  // counts in the next; reordering the checks below changes their results.
  auto run = [&](double seconds, double work) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) level = adaptive.frame(level, work, dt);
    return level;
  };
  for (int i = 0; i < 600; ++i) level = adaptive.frame(level, i % 30 == 0 ? 0.05 : 0.012, dt);
  EXPECT_EQ(level, 5) << "a slow frame each half second";
  EXPECT_EQ(run(1.5, 0.025), 5);
  // 1.5 s plus 1.0 s passes the 2 s mark once. The 0.5 s left over plus the next 2.2 s passes it
  // again, giving level 3.
  EXPECT_EQ(run(1.0, 0.025), 4);
  EXPECT_EQ(run(2.2, 0.025), 3);
  EXPECT_EQ(run(20, 0.025), 0) << "no lower than 0";
  // 0.012 s is 72 % of the 16.7 ms target, too slow to step up; 0.005 s is 30 %.
  EXPECT_EQ(run(4.5, 0.012), 0) << "under the target but without room: stays";
  EXPECT_EQ(run(4.5, 0.005), 0);
  EXPECT_EQ(run(1.0, 0.005), 1);
  EXPECT_EQ(run(60, 0.005), 5) << "no higher than 5";
}

TEST(MipmapLevels, HalfSizeAveragesBlocksAndRoundsSidesDown) {
  auto grey = [](int w, int h, std::vector<int> v) {
    Image img{w, h, {}};
    for (int g : v) img.rgba.insert(img.rgba.end(), {std::uint8_t(g), std::uint8_t(g), std::uint8_t(g), 255});
    return img;
  };
  struct Case {
    const char* what;
    Image in;
    int w, h;
    std::vector<int> out;
  } cases[] = {
      {"2x2 to its mean, rounded", grey(2, 2, {0, 255, 255, 255}), 1, 1, {191}},
      {"4x2 block by block", grey(4, 2, {0, 0, 100, 100, 0, 0, 100, 100}), 2, 1, {0, 100}},
      {"odd width drops the last column", grey(3, 2, {10, 10, 250, 10, 10, 250}), 1, 1, {10}},
      {"a side of 1 stays 1", grey(1, 4, {0, 100, 200, 200}), 1, 2, {50, 200}},
      {"1x1 stays 1x1", grey(1, 1, {77}), 1, 1, {77}},
  };
  for (const Case& c : cases) {
    Image out = halfSize(c.in);
    ASSERT_EQ(out.width, c.w) << c.what;
    ASSERT_EQ(out.height, c.h) << c.what;
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(out.rgba[i * 4], c.out[i]) << c.what << ", texel " << i;
      EXPECT_EQ(out.rgba[i * 4 + 3], 255) << c.what;
    }
  }
}

}  // namespace
}  // namespace gp::render
