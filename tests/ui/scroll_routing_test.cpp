// Scroll views dragged and released (events, normalised position, inertia, elastic ends), text
// trace events, topmost routing between overlapping panels, and the immediate-mode GUI record.
#include <gtest/gtest.h>

#include "engine/ui/gui.h"
#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

// A 400 x 100 view across x 440..840 with 1200-wide content starting at its left edge.
json scrollScene(bool inertia) {
  // Anchored to the content's left edge at full height, so at rest the button covers x 440 to 740.
  // A touch at 500 lands on it, one at 800 on the bare content image.
  json item = uiObject("item", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0}},
                       {image(), {{"type", "Button"}, {"fields", {{"onClick", bindTo("hit")}}}}});
  // The left-middle anchor and pivot put the content at x 440 to 1640, which leaves 1200 - 400 =
  // 800 pixels hidden. That 800 is the divisor behind the normalised positions below.
  json content = uiObject("content", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {1200, 100}}, {image()}, {item});
  json fields = {{"content", "Canvas/list/content"}, {"horizontal", true}, {"vertical", false}, {"inertia", inertia},
                 {"elasticity", 0.1}, {"onBeginDrag", bindTo("begin")}, {"onDrag", bindTo("drag")}, {"onEndDrag", bindTo("end")}};
  json list = uiObject("list", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}},
                       {image(), {{"type", "ScrollRect"}, {"fields", fields}}}, {content});
  return uiScene({list});
}

// Drags finger 0 from x0 by dx per frame for n frames, then optionally lifts it.
void swipe(UiFixture& f, float x0, float dx, int n, bool lift = true) {
  // The down, move and up helpers each step after feeding the input, so every move is handled in a
  // step of its own.
  f.down(0, {x0, 360});
  for (int i = 1; i <= n; ++i) f.move(0, {x0 + dx * float(i), 360});
  // Lifts at the last move's position, so the release adds no travel.
  if (lift) f.up(0, {x0 + dx * float(n), 360});
}

TEST(UiScrollRect, DragMovesContentWithEventsAndNormalisedPosition) {
  UiFixture f;
  f.load(scrollScene(false));
  f.step();
  ScrollRect* s = f.obj("list").get<ScrollRect>();
  EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), 0);
  swipe(f, 800, -50, 4, false);
  EXPECT_TRUE(s->dragging());
  // Four moves of -50 shift the content by the full 200, so no part of the first move is lost to a
  // drag threshold.
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.25f, 1e-4f);  // 200 of the 800 hidden pixels
  f.up(0, {600, 360});
  EXPECT_FALSE(s->dragging());
  EXPECT_EQ(f.probe().count("begin"), 1u);
  // One per move: the first move raises both begin and drag.
  EXPECT_EQ(f.probe().count("drag"), 4u);
  EXPECT_EQ(f.probe().calls.back(), "end");
  f.step(30);  // no inertia: it stays
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.25f, 1e-4f);

  s->setHorizontalNormalizedPosition(1);
  // At position 1 the content starts at 440 - 800 = -360, so its right edge meets the view's right
  // edge at 840.
  EXPECT_NEAR(UiSystem::rectOf(f.obj("content")).x + 1200, 840, 0.01f);
  // A tap is no drag.
  f.down(0, {700, 360});
  f.up(0, {700, 360});
  EXPECT_EQ(f.probe().count("begin"), 1u);
}

TEST(UiScrollRect, InertiaGlidesOnAndSettles) {
  UiFixture f;
  f.load(scrollScene(true));
  f.step();
  ScrollRect* s = f.obj("list").get<ScrollRect>();
  // The finger travels 150 pixels, about 0.19 of the hidden width, which leaves room to glide
  // before the right end.
  swipe(f, 800, -30, 5);
  float atRelease = s->horizontalNormalizedPosition();
  // Velocity has the sign of the content's movement: it runs left while the normalised position
  // grows.
  EXPECT_LT(s->velocity().x, 0);
  f.step(30);
  float later = s->horizontalNormalizedPosition();
  EXPECT_GT(later, atRelease + 0.05f);
  f.step(300);
  // Compared exactly, so the glide has to end at zero velocity rather than fade towards it for
  // ever.
  EXPECT_EQ(s->velocity(), Vec2(0));
  float settled = s->horizontalNormalizedPosition();
  f.step(10);
  EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), settled);
  EXPECT_GE(settled, later);
  EXPECT_LE(settled, 1.0f + 1e-4f);
}

TEST(UiScrollRect, ElasticEndsSpringBack) {
  struct Case {
    const char* name;
    float dx;  // per frame, 6 frames
    float end;
  };
  // From the start, 6 * 40 = 240 pixels pull the content right. From 0.9 only 80 pixels are left,
  // so 6 * -200 = -1200 runs well past the right end.
  const Case cases[] = {{"past the left end", 40, 0}, {"past the right end", -200, 1}};
  for (const Case& c : cases) {
    UiFixture f;
    f.load(scrollScene(false));
    f.step();
    ScrollRect* s = f.obj("list").get<ScrollRect>();
    if (c.end == 1) s->setHorizontalNormalizedPosition(0.9f);
    // The finger stays down so the stretch can be measured before the spring back starts.
    swipe(f, 640, c.dx, 6, false);
    float n = s->horizontalNormalizedPosition();
    // Stretched past the end, but by less than the finger moved (240 px = 0.3).
    if (c.end == 0) {
      EXPECT_LT(n, -0.01f) << c.name;
      EXPECT_GT(n, -0.3f) << c.name;
    } else {
      EXPECT_GT(n, 1.01f) << c.name;
    }
    f.up(0, {640 + c.dx * 6, 360});
    // Inertia is off in this scene, so the return to the end must not depend on it.
    f.step(60);
    EXPECT_NEAR(s->horizontalNormalizedPosition(), c.end, 1e-4f) << c.name;
    EXPECT_EQ(s->velocity(), Vec2(0)) << c.name;
  }
}

TEST(UiScrollRect, ButtonInsideHandsADragToTheView) {
  UiFixture f;
  f.load(scrollScene(false));
  f.step();
  ScrollRect* s = f.obj("list").get<ScrollRect>();
  Button* item = f.obj("item").get<Button>();
  f.down(0, {500, 360});
  EXPECT_TRUE(item->pressed());
  // A 20 pixel move is enough for the view to take the touch, which cancels the press, so the
  // release below fires no click.
  f.move(0, {480, 360});
  EXPECT_FALSE(item->pressed());
  EXPECT_TRUE(s->dragging());
  f.up(0, {480, 360});
  EXPECT_EQ(f.probe().count("hit"), 0u);
  // The pixels moved while the button still held the touch count towards the scroll.
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 20.0f / 800, 1e-4f);
  // Outside the view the content is clipped: a touch there reaches nothing.
  EXPECT_EQ(UiSystem::hit(*f.world, {1000, 360}), nullptr);
}

// ---- Text ----------------------------------------------------------------------------------

TEST(UiText, TraceEventOnlyWhenTheStringChanges) {
  UiFixture f;
  f.load(uiScene({uiObject("missions_Text", {}, {{{"type", "Text"}, {"fields", {{"text", "Level Price : 10000"}}}}})}));
  Text* t = f.obj("missions_Text").get<Text>();
  EXPECT_EQ(t->text(), "Level Price : 10000");
  t->setText("Level Price : 10000");
  // Neither the text loaded from the scene nor setting an equal string leaves an event.
  EXPECT_TRUE(f.eventsOf("text").empty());
  t->setText("Level Price : 20000");
  t->setText("Level Price : 20000");
  // A message by name takes the same route as a direct call, so it is traced too.
  f.obj("missions_Text").sendMessage("setText", std::string("Level Price : 30000"));
  auto ev = f.eventsOf("text");
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0]["object"], "missions_Text");
  EXPECT_EQ(ev[0]["value"], "Level Price : 20000");
  EXPECT_EQ(ev[1]["value"], "Level Price : 30000");
}

// ---- Routing -------------------------------------------------------------------------------

TEST(UiRouting, TopmostTargetTakesTheTouch) {
  struct Case {
    const char* name;
    bool coverRaycast;  // the later panel over the button is a raycast target
    int coverCanvasOrder;  // sorting order of the cover's own canvas (the button's is 0)
    bool pressed;
  };
  // In the last two cases the cover's canvas comes first among the roots, so the sorting order has
  // to decide and not the position in the scene.
  const Case cases[] = {{"later sibling on top blocks", true, 0, false},
                        {"cover not a raycast target", false, 0, true},
                        {"cover on a canvas sorted below", true, -1, true},
                        {"cover on a canvas sorted above", true, 1, false}};
  for (const Case& c : cases) {
    UiFixture f;
    json button = uiObject("under", {}, {image(), {{"type", "Button"}, {"fields", {{"onClick", bindTo("hit")}}}}});
    json cover = uiObject("cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {image(c.coverRaycast)});
    // The back object has no image, so it adds nothing to the draw list.
    json scene = uiScene({uiObject("back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, json::array(), {button})});
    json coverCanvas = {{"name", "CoverCanvas"},
                        {"components", {{{"type", "Canvas"}, {"fields", {{"sortingOrder", c.coverCanvasOrder}}}}}},
                        {"children", {cover}}};
    // uiScene puts the probe at index 0 and the canvas at 1. The index is used before anything is
    // inserted in front.
    if (c.coverCanvasOrder == 0)
      scene["objects"][1]["children"].push_back(cover);  // a later sibling in the same canvas
    else
      scene["objects"].insert(scene["objects"].begin(), coverCanvas);  // earlier root, sorted by order
    f.load(scene);
    f.down(0, {640, 360});
    EXPECT_EQ(f.obj("under").get<Button>()->pressed(), c.pressed) << c.name;
    f.up(0, {640, 360});
    EXPECT_EQ(f.probe().count("hit"), c.pressed ? 1u : 0u) << c.name;
    EXPECT_EQ(UiSystem::hit(*f.world, {640, 360}), c.pressed ? &f.obj("under") : &f.obj("cover")) << c.name;
    // Under and cover are both drawn in every case: turning off raycastTarget affects touches
    // only.
    EXPECT_EQ(UiSystem::drawList(*f.world).size(), 2u) << c.name;
  }
}

TEST(UiBinding, GoneTargetIsSkippedAndBadBindingsAreRefused) {
  UiFixture f;
  f.load(uiScene({uiObject("b", {}, {image(), {{"type", "Button"}, {"fields", {{"onClick", bindTo("setInt", 7)}}}}})}));
  // The result tells that the button was clicked, not that a target received it; it stays true
  // below once the probe is gone.
  EXPECT_TRUE(UiSystem::scriptClick(*f.world, "b"));
  EXPECT_EQ(f.probe().calls, std::vector<std::string>{"int:7"});
  f.obj("Probe").destroy();
  f.step();
  EXPECT_TRUE(UiSystem::scriptClick(*f.world, "b"));  // target gone: nothing, no crash

  // A binding without an op, or with a target the scene lacks, fails while loading and not at the
  // first click.
  json noOp = uiScene({uiObject("b", {}, {{{"type", "Button"}, {"fields", {{"onClick", {{{"target", "Probe"}}}}}}}})});
  EXPECT_THROW(f.load(noOp), SceneError);
  json badTarget = uiScene({uiObject("b", {}, {{{"type", "Button"}, {"fields", {{"onClick", {{{"target", "Nowhere"}, {"op", "hit"}}}}}}}})});
  EXPECT_THROW(f.load(badTarget), SceneError);
}

// ---- Immediate-mode GUI --------------------------------------------------------------------

TEST(UiGui, RecordsStateAndDragsWindowsOnce) {
  World world;
  RecordingGui rec;
  world.services().gui = &rec;
  Gui::beginFrame(world);
  const Gui gui(world);
  gui.drawTexture({10, 20, 30, 40}, "dial");
  gui.rotateAroundPivot(45, {25, 40});
  gui.drawTexture({25, 30, 5, 20}, "needle");
  gui.resetMatrix();
  gui.setColor(Color(0, 1, 0, 1));
  // The first window takes this drag, moving from (10, 10) to (15, 7). The second call passes that
  // rect back in and must not move again.
  rec.drag = {5, -3};
  Rect r1 = gui.window(0, {10, 10, 75, 50}, "", [&gui] { gui.label({0, 0, 75, 50}, "60.0 FPS", Color(1), 14); });
  Rect r2 = gui.window(0, r1, "", nullptr);
  // Without a recorder, drawing is silently dropped, so the count stays at five: two textures, a
  // window, its label and the second window.
  world.services().gui = nullptr;
  Gui(world).label({0, 0, 1, 1}, "nobody records this");

  ASSERT_EQ(rec.calls.size(), 5u);
  EXPECT_EQ(rec.calls[0].rotation, 0);
  EXPECT_EQ(rec.calls[1].text, "needle");
  EXPECT_EQ(rec.calls[1].rotation, 45);
  EXPECT_EQ(rec.calls[1].pivot, Vec2(25, 40));
  EXPECT_EQ(rec.calls[2].kind, "window");
  EXPECT_EQ(rec.calls[3].kind, "label");
  EXPECT_EQ(rec.calls[3].fontSize, 14);
  // The label was given white but is recorded green: the colour set earlier tints it, and
  // resetMatrix cleared only the rotation.
  EXPECT_EQ(rec.calls[3].color, Color(0, 1, 0, 1));
  EXPECT_EQ(rec.calls[3].rotation, 0);
  EXPECT_FLOAT_EQ(r1.x, 15);
  EXPECT_FLOAT_EQ(r1.y, 7);
  EXPECT_FLOAT_EQ(r2.x, 15);  // the drag applied once
}

// A colour or turn left over in one world (a component that never reset it) reaches neither a
// second world drawing at the same time nor the first world's next frame.
TEST(UiGui, EachWorldDrawsWithItsOwnPenAndBeginFrameClearsIt) {
  World a, b;
  RecordingGui recA, recB;
  a.services().gui = &recA;
  b.services().gui = &recB;
  // Each call builds a new Gui, so the colour and turn must be kept per world and not in the Gui
  // object.
  Gui(a).setColor(Color(1, 0, 0, 1));
  Gui(a).rotateAroundPivot(30, {5, 5});
  Gui(b).label({0, 0, 10, 10}, "other world");
  Gui(a).label({0, 0, 10, 10}, "left over");
  // Clears the pen of this world only; the next label is back to white and unrotated.
  Gui::beginFrame(a);
  Gui(a).label({0, 0, 10, 10}, "next frame");

  ASSERT_EQ(recB.calls.size(), 1u);
  EXPECT_EQ(recB.calls[0].color, Color(1));
  EXPECT_EQ(recB.calls[0].rotation, 0);
  ASSERT_EQ(recA.calls.size(), 2u);
  EXPECT_EQ(recA.calls[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(recA.calls[0].rotation, 30);
  EXPECT_EQ(recA.calls[1].color, Color(1));
  EXPECT_EQ(recA.calls[1].rotation, 0);
}

}  // namespace
}  // namespace gp::test
