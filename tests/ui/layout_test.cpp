// Layout: canvas scale from the reference resolution and rect transforms placed through their
// parents, at two screen sizes (one of another aspect ratio).
#include <gtest/gtest.h>

#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

// Checks where UI rects land in pixels by loading one scene and comparing it with a table of
// expected rects at two screen sizes. Each row pairs a scene path with both rects, measured from
// the bottom left with y up. The later tests load the same scene to check the canvas scale and the
// sizes reported in canvas units. The screen size is changed after loading and results are read at
// once, with no frame stepped between.
struct LayoutCase {
  const char* path;
  Rect at1280x720;   // scale 1
  Rect at1600x1200;  // scale sqrt(1.25 * 1.6667) = 1.443376
};

// Offsets and sizes scale, anchors follow the parent. The panel's top is 460, so child has y = 460
// - 10 - 50 = 400; on the larger screen that is 744.3375 - 14.4338 - 72.1688 = 657.735.
const LayoutCase kCases[] = {
    {"Canvas/center", {590, 310, 100, 100}, {727.8312f, 527.8312f, 144.3376f, 144.3376f}},
    {"Canvas/stretch", {10, 10, 1260, 700}, {14.4338f, 14.4338f, 1571.1325f, 1171.1325f}},
    {"Canvas/topRight", {1170, 660, 100, 50}, {1441.2287f, 1113.3975f, 144.3376f, 72.1688f}},
    {"Canvas/bottomStrip", {20, 20, 1240, 80}, {28.8675f, 28.8675f, 1542.2650f, 115.4701f}},
    {"Canvas/panel", {540, 260, 200, 200}, {655.6624f, 455.6624f, 288.6751f, 288.6751f}},
    {"Canvas/panel/group", {540, 260, 200, 200}, {655.6624f, 455.6624f, 288.6751f, 288.6751f}},
    {"Canvas/panel/group/child", {550, 400, 50, 50}, {670.0962f, 657.7350f, 72.1688f, 72.1688f}},
    {"Canvas/scaled", {640, 360, 50, 50}, {800, 600, 72.1688f, 72.1688f}},
};

json layoutScene() {
  // The braces fill RectSpec in order: anchorMin, anchorMax, pivot, pos, size.
  json child = uiObject("child", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}});
  json group = {{"name", "group"}, {"children", {child}}};  // no RectTransform: the parent's rect
  // With the pivot in the corner, halving the scale shrinks the rect to 50 x 50 but leaves its
  // origin at the screen centre.
  json scaled = uiObject("scaled", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}});
  scaled["scale"] = {0.5, 0.5, 1};
  return uiScene({
      uiObject("center", {}),
      uiObject("stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}),
      uiObject("topRight", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}),
      uiObject("bottomStrip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 80}}),
      uiObject("panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, json::array(), {group}),
      scaled,
  });
}

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST(UiLayout, RectsThroughParentsAtTwoScreenSizes) {
  UiFixture f;
  f.load(layoutScene());
  Canvas* canvas = f.obj("Canvas").get<Canvas>();
  ASSERT_NE(canvas, nullptr);

  f.input.setScreenSize(1280, 720);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  for (const LayoutCase& c : kCases) expectRect(UiSystem::rectOf(*f.world->find(c.path)), c.at1280x720, std::string(c.path) + " at 1280x720");

  f.input.setScreenSize(1600, 1200);
  EXPECT_NEAR(canvas->scaleFactor(), 1.443376f, 1e-5f);
  for (const LayoutCase& c : kCases) expectRect(UiSystem::rectOf(*f.world->find(c.path)), c.at1600x1200, std::string(c.path) + " at 1600x1200");
}

TEST(UiLayout, CanvasScaleMatchesWidthAndHeightHalfAndHalf) {
  struct Case {
    int w, h;
    float scale;
  };
  // The last two cases stretch one axis only: sqrt(1 * 2) = 1.414214, where a plain average would
  // give 1.5.
  const Case cases[] = {{1280, 720, 1}, {2560, 1440, 2}, {640, 360, 0.5f}, {1280, 1440, 1.414214f}, {2560, 720, 1.414214f}};
  UiFixture f;
  f.load(layoutScene());
  Canvas* canvas = f.obj("Canvas").get<Canvas>();
  for (const Case& c : cases) {
    f.input.setScreenSize(c.w, c.h);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
  }
}

TEST(UiLayout, RectSizeInCanvasUnitsAndPixelsPerUnit) {
  UiFixture f;
  f.load(layoutScene());
  f.input.setScreenSize(2560, 1440);
  auto* stretch = f.obj("Canvas/stretch").get<RectTransform>();
  // The scale is 2 here, so the width is 2560 / 2 - 20 = 1260 units, not pixels.
  EXPECT_NEAR(stretch->rectSize().x, 1260, 0.01f);
  EXPECT_NEAR(stretch->rectSize().y, 700, 0.01f);
  EXPECT_NEAR(stretch->pixelsPerUnit().x, 2, 1e-5f);
  // Under a half-size parent, offsets count half.
  auto* scaled = f.obj("Canvas/scaled").get<RectTransform>();
  // The object's own 0.5 scale is left out of rectSize, though its pixel rect is halved.
  EXPECT_NEAR(scaled->rectSize().x, 100, 0.01f);
  EXPECT_EQ(scaled->canvas(), f.obj("Canvas").get<Canvas>());
}

}  // namespace
}  // namespace gp::test
