// Snapping scroller: set-up run, drag snapping and stepping, ends, the index for several stop
// counts, and the inert case with fewer than two stops.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/scroll_rect_snap.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp {
namespace {

// build() loads a scene whose list starts hidden, so the scroller's set-up run waits until show()
// activates it. Tests then call the scroller's own methods or send touches, and settle() gives the
// view time to glide to targetH. Positions are normalized: 0 is the left end, 1 the right end, and
// the stops are spread evenly between them.
class ScrollerTest : public ::testing::Test, public test::FrontendFixture {
 protected:
  // A hidden scroller of `stops` stops with a sound player for its clicks.
  void build(int stops) {
    // Three items are made whatever `stops` is. The number of stops comes from the screens field
    // alone.
    nlohmann::json items = nlohmann::json::array();
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
      children.push_back({{"name", "item" + std::to_string(i)},
                          {"components", {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {100, 100}}}}}}}});
      items.push_back("Canvas/list/content/item" + std::to_string(i));
    }
    // The content is 2000 wide and the list 400, which leaves 1600 pixels of travel, so a move of
    // 16 pixels is 0.01 of the range. The drag bindings send the view's events to OnDrag and
    // DragEnd by name, as the finger test needs.
    nlohmann::json scene = {
        {"name", "Scroller"},
        {"objects",
         {{{"name", "cam"}},
          {{"name", "Sound"},
           {"components", {{{"type", "PlaySound"}, {"fields", {{"main_camera", "cam"}, {"buttonClickSound", "buttonClickSound"}}}}}}},
          {{"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}}},
           {"children",
            {{{"name", "list"},
              {"active", false},
              {"components",
               {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {400, 100}}}}},
                {{"type", "Image"}},
                {{"type", "ScrollRect"},
                 {"fields",
                  {{"content", "Canvas/list/content"},
                   {"elasticity", 0.1},
                   {"onDrag", {{{"target", "Canvas/list"}, {"op", "OnDrag"}}}},
                   {"onEndDrag", {{{"target", "Canvas/list"}, {"op", "DragEnd"}}}}}}},
                {{"type", "ScrollRectSnap"}, {"fields", {{"screens", stops}, {"items", items}}}}}},
              {"children",
               {{{"name", "content"},
                 {"components",
                  {{{"type", "RectTransform"},
                    {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 1}}, {"pivot", {0, 0.5}}, {"sizeDelta", {2000, 0}}}}}}},
                 {"children", children}}}}}}}}}}};
    // These pointers belong to the scene just loaded, so each build() has to fetch them again.
    load(scene, 1);
    step();
    list = world->findAny("list");
    snap = list->get<ScrollRectSnap>();
    view = list->get<ScrollRect>();
    // Put at the left end while the list is still hidden, so the set-up run starts from a known
    // position.
    view->setHorizontalNormalizedPosition(0);
  }
  // The frame after activation is what runs the set-up, so targetH and points mean nothing before
  // it.
  void show() {
    list->setActive(true);
    step();
  }
  // Long enough for the glide to come within the 1e-4 that the position checks allow.
  void settle() { stepSeconds(5); }
  float pos() const { return view->horizontalNormalizedPosition(); }

  GameObject* list = nullptr;
  ScrollRectSnap* snap = nullptr;
  ScrollRect* view = nullptr;
};

TEST_F(ScrollerTest, SetUpRunTargetsPointFourWithFourClicks) {
  build(6);
  show();
  // Six stops leave five gaps, and 1 / 5 = 0.2, so the points run 0, 0.2, 0.4 up to 1.
  EXPECT_FLOAT_EQ(snap->stepSize, 0.2f);
  ASSERT_EQ(snap->points.size(), 6u);
  EXPECT_NEAR(snap->points[5], 1.0f, 1e-6);
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6);
  EXPECT_NEAR(snap->scrol_cash, 0.4f, 1e-6);
  EXPECT_EQ(soundsOf("buttonClickSound"), 4);
  EXPECT_FALSE(view->inertia);
  settle();
  EXPECT_NEAR(pos(), 0.4f, 1e-4);
  // The index counts from the right end: 0.4 is point 2, and 5 - 2 = 3.
  EXPECT_EQ(snap->index, 3);
  // Re-showing returns to the target remembered at the first start.
  view->setHorizontalNormalizedPosition(0.8f);
  list->setActive(false);
  show();
  // The view was left at 0.8, so a target of 0.4 can only come from the remembered value.
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6);
}

// The distance moved since the last OnDrag decides between the two outcomes: 0.015 is small enough
// to snap to the nearest stop, while 0.035 goes one stop in the direction of the move.
TEST_F(ScrollerTest, DragEndsSnapWhenTinyAndStepOtherwise) {
  build(6);
  show();
  settle();
  int clicks = soundsOf("buttonClickSound");
  snap->OnDrag();
  EXPECT_TRUE(snap->LerpV);
  view->setHorizontalNormalizedPosition(0.415f);  // 0.015 past the drag start: a snap
  snap->DragEnd();
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6);
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks);
  // There is no settle before this drag, so it starts from 0.415 and not from 0.4, which is what
  // makes the move to 0.45 a distance of 0.035.
  snap->OnDrag();
  view->setHorizontalNormalizedPosition(0.45f);  // 0.035: one step forward, with a click
  snap->DragEnd();
  EXPECT_NEAR(snap->targetH, 0.6f, 1e-6);
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks + 1);
  // Lets the view reach 0.6, so that the next drag is measured from there.
  settle();
  snap->OnDrag();
  view->setHorizontalNormalizedPosition(0.55f);  // back by 0.05: one step back
  snap->DragEnd();
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6);
  settle();
  EXPECT_NEAR(pos(), 0.4f, 1e-4);
}

// A finger on the view: the drag events reach the scroller as the scene binds them.
TEST_F(ScrollerTest, AFingerDragStepsOneStopAndATinyLastMoveSnaps) {
  build(6);
  show();
  settle();
  ASSERT_NEAR(pos(), 0.4f, 1e-4);
  const int clicks = soundsOf("buttonClickSound");
  const Vec2 centre(640, 360);
  // Down, one move of `dx` pixels, a few still frames, and a lift `lift` pixels further on.
  auto drag = [&](float dx, float lift) {
    input.touchDown(1, centre);
    step();
    input.touchMove(1, centre + Vec2(dx, 0));
    // The still frames keep the move apart from the lift, so the lift is a drag event of its own
    // when it adds distance.
    step(3);
    input.touchUp(1, centre + Vec2(dx + lift, 0));
    step();
  };
  // 48 of the 1600 pixels of travel is 0.03. Moving the finger left pulls the content left, which
  // raises the position.
  drag(-48, 0);  // to the left by 0.03 along the view
  EXPECT_NEAR(snap->targetH, 0.6f, 1e-6) << "one stop forward";
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks + 1);
  settle();
  EXPECT_NEAR(pos(), 0.6f, 1e-4);
  drag(48, 0);
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6) << "one stop back";
  settle();
  drag(-48, -5);  // the lifting finger's last move is the last drag event: 0.003, a snap
  EXPECT_NEAR(snap->targetH, 0.4f, 1e-6) << "snaps to the nearest stop";
  // The two clicks belong to the two steps before this drag.
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks + 2) << "a snap is silent";
  settle();
  EXPECT_NEAR(pos(), 0.4f, 1e-4);
}

// From the target of 0.4, three steps of 0.2 reach 1.0, and five steps back reach 0. At either end
// a further step changes neither the target nor, as checked on the right, the click count.
TEST_F(ScrollerTest, EndsRefuseSteps) {
  build(6);
  show();
  for (int i = 0; i < 3; ++i) {
    snap->NextItem();
    settle();
  }
  EXPECT_NEAR(pos(), 1.0f, 1e-4);
  // Index 0 is the right end, so the flag for going forward is off there.
  EXPECT_EQ(snap->index, 0);
  EXPECT_FALSE(snap->screen_fwd);
  int clicks = soundsOf("buttonClickSound");
  snap->NextItem();
  EXPECT_NEAR(snap->targetH, 1.0f, 1e-6);
  EXPECT_EQ(soundsOf("buttonClickSound"), clicks);
  for (int i = 0; i < 5; ++i) {
    snap->PreviousItem();
    settle();
  }
  EXPECT_NEAR(pos(), 0.0f, 1e-4);
  EXPECT_EQ(snap->index, 5);
  EXPECT_FALSE(snap->screen_bkw);
  snap->PreviousItem();
  EXPECT_NEAR(snap->targetH, 0.0f, 1e-6);
}

class ScrollerIndexTest : public ScrollerTest, public ::testing::WithParamInterface<int> {};

// Visits every stop in turn. With 4 stops, point 1 gives index 4 - 1 - 1 = 2, and both directions
// are open because it is neither end.
TEST_P(ScrollerIndexTest, IndexCountsStopsFromTheRightEndExactly) {
  int stops = GetParam();
  build(stops);
  show();
  for (int i = 0; i < stops; ++i) {
    SCOPED_TRACE(i);
    // The glide is switched off, or the next frame would pull the view away from the stop under
    // test.
    snap->LerpH = false;
    view->setHorizontalNormalizedPosition(snap->points[size_t(i)]);
    step();
    EXPECT_EQ(snap->index, stops - 1 - i);
    EXPECT_EQ(snap->screen_fwd, stops - 1 - i > 0);
    EXPECT_EQ(snap->screen_bkw, stops - 1 - i != stops - 1);
  }
}

// Several of these counts give steps such as 1/3, 1/6 or 1/9 that a float cannot hold exactly, so
// an index found by plain truncation could come out one too low.
INSTANTIATE_TEST_SUITE_P(Stops, ScrollerIndexTest, ::testing::Values(2, 3, 4, 6, 7, 8, 10));

// A single stop has no gap to divide the range by, since 1 / (stops - 1) would divide by zero. No
// points are made, and every entry point has to cope with the empty list.
TEST_F(ScrollerTest, FewerThanTwoStopsIsInert) {
  for (int stops : {1, 0, -2}) {
    SCOPED_TRACE(stops);
    build(stops);
    show();
    snap->NextItem();
    snap->PreviousItem();
    snap->DragEnd();
    step(3);
    EXPECT_TRUE(snap->points.empty());
    EXPECT_FALSE(snap->LerpH);
    // Events are not cleared between rounds, so the count covers all the rounds so far.
    EXPECT_EQ(soundsOf("buttonClickSound"), 0);
  }
}

// 0.5 is equally far from 0.25 and 0.75, and the lower index 1 wins. An empty list also gives 0,
// so a caller cannot tell it from a match on the first point.
TEST(ScrollerFindNearest, TiesGoLowAndEmptyGivesZero) {
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.5f, {0.0f, 0.25f, 0.75f, 1.0f}), 1);
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.9f, {0.0f, 0.5f, 1.0f}), 2);
  EXPECT_EQ(ScrollRectSnap::FindNearest(0.3f, {}), 0);
  EXPECT_TRUE(approximately(0.4f, 0.4f + 1e-8f));
  EXPECT_FALSE(approximately(0.4f, 0.4001f));
}

}  // namespace
}  // namespace gp
