// Transform maths: Euler angles (z, then x, then y), look-at, rotations about own and world
// axes and about a point, re-parenting that keeps the world place; Lerp and LerpAngle.
#include <gtest/gtest.h>

#include "game/common/lerp.h"
#include "tests/core/probe.h"

namespace gp::test {
namespace {

// Most tests run a table of cases, or move one or two objects step by step, and compare the result
// with vectors worked out by hand. Rotations are compared through the absolute dot product of unit
// quaternions, because q and -q are the same rotation; the limit of 1 - 1e-5 lets through about
// half a degree. Tests that need objects create them in the world of their own Fixture. Within a
// test, later steps often start from the state that earlier ones left, so their order matters.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1 - 1e-5f; }

// The checks are non-fatal, so one call can report all three components. Failures point at these
// lines, and the caller's SCOPED_TRACE is what tells the cases apart.
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol) << "x";
  EXPECT_NEAR(got.y, want.y, tol) << "y";
  EXPECT_NEAR(got.z, want.z, tol) << "z";
}

TEST(EulerAngles, RoundTripGivesTheSameRotation) {
  const Vec3 cases[] = {{0, 0, 0},     {30, 45, 60},   {-30, 200, 10}, {120, 0, 0},  {100, 30, -40},
                        {179, 90, 1},  {90, 0, 0},     {90, 45, 30},   {-90, 10, 20}, {270, 0, 0},
                        {0, 360, 720}, {45, -45, -45}, {89.9f, 10, 5}, {-89.95f, 0, 33}, {180, 180, 180}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
    Vec3 back = eulerFromQuat(quatFromEuler(e));
    // Rotations are compared, not angles, because several triples name the same rotation: {120, 0,
    // 0} is also {60, 180, 180}.
    EXPECT_TRUE(sameRotation(quatFromEuler(back), quatFromEuler(e)))
        << "came back as " << back.x << " " << back.y << " " << back.z;
    for (int k = 0; k < 3; ++k) {
      // The range is half open. A tiny negative angle plus 360 can round to exactly 360 in float,
      // and that must not come back.
      EXPECT_GE(back[k], 0);
      EXPECT_LT(back[k], 360);
    }
    // Below the gimbal the angles themselves come back (modulo 360).
    float pitch = std::remainder(e.x, 360.0f);
    // The remainder folds the pitch into -180..180, so 270 counts as -90 and is left out. Near 90
    // degrees yaw and roll turn about the same axis, so only their combination is fixed; beyond it
    // another triple may come back.
    if (std::abs(pitch) < 89) {
      // Folding the difference makes whole turns vanish: -30 may come back as 330, which differs
      // by 360 and folds to 0.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::remainder(back[k] - e[k], 360.0f), 0, 1e-3) << k;
    }
  }
}

TEST(EulerAngles, AppliesZThenXThenY) {
  struct Case {
    Vec3 euler, in, out;
  };
  // The combined rows come out differently in another order. For {90, 90, 0} on forward, x first
  // turns +z to -y and the yaw leaves it there; with y first, +z would go to +x and the pitch
  // would leave that alone.
  const Case cases[] = {
      {{0, 90, 0}, kForward, {1, 0, 0}},    // yaw right
      {{90, 0, 0}, kForward, {0, -1, 0}},   // pitch nose down
      {{0, 0, 90}, kRight, {0, 1, 0}},      // roll
      {{90, 90, 0}, kForward, {0, -1, 0}},  // x before y
      {{90, 90, 0}, kRight, {0, 0, -1}},
      {{0, 90, 90}, kUp, {0, 0, 1}},        // z before y
      {{90, 0, 90}, kRight, {0, 0, 1}},     // z before x
  };
  Fixture fx;
  GameObject* g = fx.world->create("g");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    expectVec(quatFromEuler(c.euler) * c.in, c.out);
    // The object has no parent, so its world rotation must equal the local angles just set.
    g->transform().setLocalEulerAngles(c.euler);
    expectVec(g->transform().rotation() * c.in, c.out);
  }
}

TEST(TransformMaths, LookAtPointsForwardWithUpNearWorldUp) {
  struct Case {
    Vec3 from, to;
  };
  // None of these directions is vertical, so a level right axis and a rising up axis exist for
  // each. The last is nearly so: up.y is only about 0.02 there, still above zero.
  const Case cases[] = {{{0, 0, 0}, {0, 0, 5}},  {{0, 0, 0}, {0, 0, -5}}, {{1, 2, 3}, {-4, 2, 3}},
                        {{0, 0, 0}, {3, 4, 5}},  {{0, 0, 0}, {0, -2, 1}}, {{5, 5, 5}, {5, 5.5f, 5.01f}}};
  Fixture fx;
  GameObject* g = fx.world->create("g");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.x << " " << c.to.y << " " << c.to.z);
    g->transform().setPosition(c.from);
    g->transform().lookAt(c.to);
    expectVec(g->transform().forward(), glm::normalize(c.to - c.from));
    // An upside-down view also has a level right axis, so this check needs the one on up.y beside
    // it.
    EXPECT_NEAR(g->transform().right().y, 0, 1e-4) << "no roll";
    EXPECT_GT(g->transform().up().y, 0) << "up stays up";
  }
  // Looking straight up still points there.
  g->transform().setPosition({0, 0, 0});
  // Only forward is checked here, because a vertical direction does not settle which way right and
  // up should point.
  g->transform().lookAt({0, 10, 0});
  expectVec(g->transform().forward(), {0, 1, 0});
  // Round trip with Euler angles.
  g->transform().lookAt({3, -4, 5});
  Vec3 e = g->transform().localEulerAngles();
  EXPECT_TRUE(sameRotation(quatFromEuler(e), g->transform().rotation()));
}

TEST(TransformMaths, RotateAboutOwnAxesWorldAxesAndAPoint) {
  Fixture fx;
  GameObject* parent = fx.world->create("parent");
  // The rolled parent makes local and world rotation differ, so mixing up the two spaces changes
  // the result.
  parent->transform().setLocalEulerAngles({0, 0, 90});
  GameObject* g = fx.world->create("g", parent);

  struct Case {
    Space space;
    Vec3 wantForward;
  };
  // Start yawed 90 degrees right (in world terms), then pitch 90 about x.
  for (Case c : {Case{Space::Self, {0, -1, 0}}, Case{Space::World, {1, 0, 0}}}) {
    // The yaw makes the object face world +x. Pitching about its own right axis then turns it down
    // to -y, while a turn about world x runs along its forward and leaves that unchanged.
    g->transform().setRotation(quatFromEuler({0, 90, 0}));
    g->transform().rotate(Vec3{90, 0, 0}, c.space);
    expectVec(g->transform().forward(), c.wantForward);
    // The start is set again because rotate adds to the current rotation; the axis and angle form
    // must then agree with the Euler form.
    g->transform().setRotation(quatFromEuler({0, 90, 0}));
    g->transform().rotate(kRight, 90, c.space);
    expectVec(g->transform().forward(), c.wantForward);
  }

  GameObject* r = fx.world->create("r");
  r->transform().setPosition({2, 0, 1});
  // The offset from the pivot is (1, 0, 0). A quarter turn about up takes it to (0, 0, -1), so the
  // object lands at (1, 0, 0), and its forward turns from +z to +x with it.
  r->transform().rotateAround({1, 0, 1}, kUp, 90);
  expectVec(r->transform().position(), {1, 0, 0});
  expectVec(r->transform().forward(), {1, 0, 0});
}

TEST(TransformMaths, ParentingKeepsOrMovesTheWorldPlace) {
  Fixture fx;
  GameObject* parent = fx.world->create("parent");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setLocalEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  // Known point maths: local (1,0,0) is 2 along the parent's right, which points to -z.
  expectVec(parent->transform().transformPoint({1, 0, 0}), {10, 0, -2});
  expectVec(parent->transform().inverseTransformPoint({10, 0, -2}), {1, 0, 0});
  expectVec(parent->transform().inverseTransformPoint(parent->transform().transformPoint({3, -1, 7})), {3, -1, 7});

  GameObject* child = fx.world->create("child");
  const Vec3 wp{1, 2, 3};
  const Quat wr = quatFromEuler({10, 20, 30});
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep world" : "keep local");
    // The second pass begins with the child still under the parent. Detaching first makes the
    // local scale of 1 set below a world scale of 1 too.
    child->transform().setParent(nullptr);
    child->transform().setPosition(wp);
    child->transform().setRotation(wr);
    child->transform().setLocalScale({1, 1, 1});
    child->transform().setParent(&parent->transform(), keep);
    EXPECT_EQ(child->parent(), parent);
    if (keep) {
      expectVec(child->transform().position(), wp);
      EXPECT_TRUE(sameRotation(child->transform().rotation(), wr));
      // The parent's scale of 2 has to be countered in the child for the world scale to stay 1.
      expectVec(child->transform().lossyScale(), {1, 1, 1});
      expectVec(child->transform().localPosition(), parent->transform().inverseTransformPoint(wp));
    } else {
      expectVec(child->transform().localPosition(), wp);
      // Here (1, 2, 3) is read as a local place: scaled to (2, 4, 6), yawed to (6, 4, -2), then
      // moved to (16, 4, -2).
      expectVec(child->transform().position(), parent->transform().transformPoint(wp));
    }
  }
  // Detach keeps the world place and makes it a root again.
  Vec3 before = child->transform().position();
  Quat rbefore = child->transform().rotation();
  // The child comes from the keep-local pass, so the place to preserve is (16, 4, -2), not wp.
  child->transform().setParent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  expectVec(child->transform().position(), before);
  EXPECT_TRUE(sameRotation(child->transform().rotation(), rbefore));
  auto& roots = fx.world->roots();
  // Exactly one entry: none would lose the child from the world's roots, two would list it twice.
  EXPECT_EQ(std::count(roots.begin(), roots.end(), child), 1);
  EXPECT_EQ(parent->children().size(), 0u);
  // A cycle is refused.
  child->transform().setParent(&parent->transform());
  // The child already hangs from this parent, so the call would close a loop; the parent has to
  // stay a root.
  parent->transform().setParent(&child->transform());
  EXPECT_EQ(parent->parent(), nullptr);
  // detachChildren: every child becomes a root in place.
  Vec3 cp = child->transform().position();
  parent->transform().detachChildren();
  EXPECT_EQ(child->parent(), nullptr);
  expectVec(child->transform().position(), cp);
}

TEST(Lerp, ClampsTheFraction) {
  struct Case {
    float a, b, t, want;
  };
  // Fractions of 2 and -1 stop at the ends, 10 and 0. A falling range works alike: 10 to 0 at 0.25
  // is 7.5.
  for (Case c : {Case{0, 10, 0.5f, 5}, Case{0, 10, 2, 10}, Case{0, 10, -1, 0}, Case{10, 0, 0.25f, 7.5f}, Case{-4, 4, 1, 4}}) {
    EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.want) << c.a << " " << c.b << " " << c.t;
  }
}

TEST(Lerp, LerpAngleTakesTheShortWayAndDoesNotReduce) {
  struct Case {
    float a, b, t, want;
  };
  // The difference is folded to the short way, then added to a without folding the sum: 350 to 10
  // is +20, so halfway is 360, not 0. A half turn goes the positive way, so 0 to -180 ends at 180.
  // The fraction is clamped too: 0 to 190 at 2 stops at -170.
  const Case cases[] = {
      {0, 90, 0.5f, 45},  {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 270, 1, -90},   {0, 180, 1, 180},
      {0, -180, 1, 180},  {720, 10, 1, 730},    {0, 190, 2, -170},  {0, 90, -1, 0},     {-10, 10, 0.5f, 0},
      {90, -270, 1, 90},  {0, 540, 1, 180},     {0, 181, 1, -179},  {-720, -710, 1, -710}};
  for (const Case& c : cases)
    EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.want, 1e-4) << c.a << " -> " << c.b << " at " << c.t;
}

}  // namespace
}  // namespace gp::test
