// Aircraft_Handle: rest state, dead zone with normalisation and rounding, clamping at the edge
// of the knob's square, latching a finger that slides in, tap counting, take-over between
// joysticks. Touches go through the fixture's InputSystem (1280 × 720 screen).
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/flight/aircraft_handle.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// Defaults are a raw joystick: no dead zone, no rescaling, no rounding, so the published value
// equals the deflection up to the clamp. The members are initialised by position in the constants
// below, so their order matters.
struct StickOptions {
  Vec2 deadZone{0};
  bool normalize = false;
  bool roundHorizontal = false;
  bool roundVertical = false;
};

// Loads a scene of identical joysticks and drives them with touches. Deflections are given in
// half-travels of the knob, so a test needs no pixel positions of its own.
class StickFixture : public Fixture {
 public:
  explicit StickFixture(const StickOptions& o = {}, int count = 1) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
      objects.push_back({{"name", "joyStick" + std::to_string(i)},
                         {"components",
                          {{{"type", "ScreenImage"}},
                           {{"type", "Aircraft_Handle"},
                            {"fields",
                             {{"deadZone", {o.deadZone.x, o.deadZone.y}},
                              {"normalize", o.normalize},
                              {"roundHorizontal", o.roundHorizontal},
                              {"roundVertical", o.roundVertical}}}}}}});
    // The knob's geometry is read only after a frame has run on the loaded scene.
    load({{"name", "Stick"}, {"objects", objects}});
    step();
    stick = world->find("joyStick0")->get<Aircraft_Handle>();
  }
  // The knob's rest centre and half-travel in pixels.
  Vec2 center() const { return stick->guiCenter; }
  Vec2 offset() const { return stick->guiTouchOffset; }
  // On the 1280 wide screen the half-travel is 108.8 by 83.2 pixels, so {0.5, 0} lies 54.4 pixels
  // right of the centre. Values beyond 1 are allowed and put the finger outside the knob's square.
  Vec2 at(Vec2 deflection) const { return center() + deflection * offset(); }
  // Holds finger 1 on the knob and drags it to a deflection.
  Vec2 drag(Vec2 deflection) {
    // The press gets a frame of its own, because a finger is latched only while it is over the
    // knob. Pressed and moved at once to {5, -7}, it would never have been over it.
    input.touchDown(1, center());
    step();
    input.touchMove(1, at(deflection));
    step();
    return Aircraft_Handle::position(*world);
  }
  // Owned by the world: it dangles once the world is cleared, and so do center(), offset() and
  // at().
  Aircraft_Handle* stick = nullptr;
};

TEST(Joystick, KnobPlacedFromTheScreenWidth) {
  StickFixture f;
  const Rect& r = f.stick->defaultRect;
  EXPECT_FLOAT_EQ(r.x, 0.78f * 1280);
  EXPECT_FLOAT_EQ(r.y, 0.09f * 720);
  EXPECT_FLOAT_EQ(r.w, 0.17f * 1280);
  // 0.13 of the width is 166.4 pixels; of the height it would be 93.6.
  EXPECT_FLOAT_EQ(r.h, 0.13f * 1280) << "the height is a fraction of the width too";
  EXPECT_EQ(f.offset(), Vec2(r.w * 0.5f, r.h * 0.5f));
}

TEST(Joystick, NoTouchRestsAtZero) {
  StickFixture f;
  for (int i = 0; i < 3; ++i) {
    f.step();
    EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
    EXPECT_FLOAT_EQ(f.stick->gui->pixelInset.x, f.stick->defaultRect.x);
    EXPECT_FALSE(f.stick->IsFingerDown());
  }
}

// The name becomes the test's suffix, so it has to be unique and alphanumeric. The deflection is
// where the finger goes, the expected value what is published after clamping, dead zone and
// rounding.
struct ShapeCase {
  const char* name;
  StickOptions options;
  Vec2 deflection;
  Vec2 expected;
};

// The parameter holds the joystick's options, so the fixture is built in the test body and not
// inherited.
class StickShaping : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StickShaping, DeadZoneNormaliseRound) {
  const auto& c = GetParam();
  StickFixture f(c.options);
  Vec2 p = f.drag(c.deflection);
  EXPECT_NEAR(p.x, c.expected.x, 1e-4);
  EXPECT_NEAR(p.y, c.expected.y, 1e-4);
}

const StickOptions kDead{{0.2f, 0.2f}, true, false, false};
const StickOptions kDeadRoundX{{0.2f, 0.2f}, true, true, false};
const StickOptions kDeadRaw{{0.2f, 0.2f}, false, true, true};

// With a dead zone of 0.2 a deflection of 0.6 normalises to (0.6 - 0.2) / (1 - 0.2) = 0.5, and
// full deflection still gives 1. Rounding comes after that: 0.5 goes down to 0, 0.65 becomes
// 0.5625 and goes up to 1, and -0.7 becomes -0.625 and goes to -1. Without normalising, 0.6 stays
// 0.6 although rounding is asked for, while 0.1 is still cut to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StickShaping,
    ::testing::Values(ShapeCase{"Plain", {}, {0.3f, -0.6f}, {0.3f, -0.6f}},
                      ShapeCase{"InsideDeadZone", kDead, {0.1f, -0.1f}, {0, 0}},
                      ShapeCase{"Normalised", kDead, {0.6f, -0.6f}, {0.5f, -0.5f}},
                      ShapeCase{"NormalisedFull", kDead, {1, -1}, {1, -1}},
                      ShapeCase{"RoundedDownAtHalf", kDeadRoundX, {0.6f, 0.6f}, {0, 0.5f}},
                      ShapeCase{"RoundedUpPastHalf", kDeadRoundX, {0.65f, 0.6f}, {1, 0.5f}},
                      ShapeCase{"RoundedUp", kDeadRoundX, {-0.7f, 0.6f}, {-1, 0.5f}},
                      ShapeCase{"RoundingOnlyWhenNormalised", kDeadRaw, {0.6f, 0.1f}, {0.6f, 0}},
                      ShapeCase{"ClampedAtTheEdge", {}, {5, -7}, {1, -1}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Joystick, KnobStopsAtTheEdgeOfItsSquare) {
  StickFixture f;
  f.drag({-9, 9});
  const auto& b = f.stick->guiBoundary;
  // The boundary limits the corner of the knob's rectangle, not its centre, so it compares
  // directly with the inset.
  EXPECT_FLOAT_EQ(f.stick->gui->pixelInset.x, b.min.x);
  EXPECT_FLOAT_EQ(f.stick->gui->pixelInset.y, b.max.y);
  EXPECT_FLOAT_EQ(f.stick->gui->pixelInset.w, f.stick->defaultRect.w) << "size unchanged";
}

TEST(Joystick, ReleaseResets) {
  StickFixture f;
  f.drag({0.5f, 0.5f});
  ASSERT_TRUE(f.stick->IsFingerDown());
  f.input.touchUp(1, f.at({0.5f, 0.5f}));
  f.step();
  EXPECT_FALSE(f.stick->IsFingerDown());
  EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
}

TEST(Joystick, FingerSlidingInIsLatchedInTheFirstFrameOverTheKnob) {
  StickFixture f;
  f.input.touchDown(1, {100, 100});
  f.step();
  EXPECT_FALSE(f.stick->IsFingerDown());
  // Still left of the knob, whose rectangle starts at x = 998.4.
  f.input.touchMove(1, {600, 100});
  f.step();
  EXPECT_FALSE(f.stick->IsFingerDown());
  f.input.touchMove(1, f.center());
  f.step();
  EXPECT_TRUE(f.stick->IsFingerDown());
  EXPECT_EQ(f.stick->lastFingerId, 1);
}

TEST(Joystick, TwoQuickTapsCountTwoThenDropToZero) {
  StickFixture f;
  f.input.touchDown(1, f.center());
  f.step();
  EXPECT_EQ(f.stick->tapCount, 1);
  f.input.touchUp(1, f.center());
  f.step();
  // Another finger id on purpose: taps are counted by the time between them, not by finger.
  f.input.touchDown(2, f.center());
  f.step();
  EXPECT_EQ(f.stick->tapCount, 2) << "second touch within 0.1 s";
  f.input.touchUp(2, f.center());
  f.step(6);  // the 0.1 s window runs out
  EXPECT_EQ(f.stick->tapCount, 0);
}

TEST(Joystick, ANewFingerTakesTheJoystickOver) {
  StickFixture f;
  f.input.touchDown(1, f.center());
  f.step();
  // Finger 1 is still down here, so this is a take-over and not a fresh press after a release.
  f.input.touchDown(2, f.at({0.2f, 0.2f}));
  f.step();
  EXPECT_EQ(f.stick->lastFingerId, 2);
}

TEST(Joystick, AFingerBelongsToOneJoystick) {
  StickFixture f({}, 2);  // both knobs at the same place
  auto* other = f.world->find("joyStick1")->get<Aircraft_Handle>();
  f.input.touchDown(1, f.center());
  f.step();
  // Unequal flags mean that exactly one of the two holds the finger.
  EXPECT_NE(f.stick->IsFingerDown(), other->IsFingerDown()) << "the later one took it from the first";
}

TEST(Joystick, VirtualStickMovesTheKnobLikeAFinger) {
  StickFixture f(kDead);
  // x gives (0.6 - 0.2) / 0.8 = 0.5; y is clamped from -3 to -1, which normalising leaves at -1.
  f.input.setVirtualStick({0.6f, -3});
  f.step();
  EXPECT_NEAR(Aircraft_Handle::position(*f.world).x, 0.5f, 1e-4) << "shaped like a touch";
  EXPECT_NEAR(Aircraft_Handle::position(*f.world).y, -1, 1e-4) << "clamped";
  f.input.clearVirtualStick();
  f.step();
  EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
}

// The deflection is the stick of its world's control block: another world's aircraft never sees
// it, and it outlives the scene that wrote it (a mission reloaded under a held finger starts with it).
TEST(Joystick, TheStickBelongsToItsWorldAndOutlivesItsScene) {
  StickFixture a;
  StickFixture b;
  EXPECT_NEAR(a.drag({0.5f, -0.5f}).x, 0.5f, 1e-4f);
  EXPECT_EQ(Aircraft_Handle::position(*b.world), Vec2(0)) << "a second world's stick stays at rest";
  EXPECT_NEAR(b.drag({-1, 1}).x, -1, 1e-4f);
  EXPECT_NEAR(Aircraft_Handle::position(*a.world).x, 0.5f, 1e-4f) << "and does not move the first's";
  // No release is sent first, so the deflection is still held when the joystick goes. From here
  // only the static position() may be read, as a.stick is gone.
  a.world->clear();
  EXPECT_NEAR(Aircraft_Handle::position(*a.world).y, -0.5f, 1e-4f) << "kept while the scene goes";
}

TEST(Joystick, AJoystickGoneWithItsSceneTakesNoFinger) {
  StickFixture f({}, 2);
  // Taken before the clear, since center() reads through the joystick.
  const Vec2 knob = f.center();
  f.world->clear();
  f.input.touchDown(1, knob);
  f.step(2);  // the UI system holds no gone joystick to hand the finger to
  EXPECT_EQ(f.ui.heldCount(), 0u);
  EXPECT_EQ(Aircraft_Handle::position(*f.world), Vec2(0));
}

}  // namespace
}  // namespace gp::test
