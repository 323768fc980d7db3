// Transforms and rotation conventions: +Y up, +Z forward, +X right (left-handed); Euler angles in
// degrees applied Z, then X, then Y. The camera moves of the scenes are written against exactly
// this.
#include <cmath>
#include <ostream>

#include "core/engine_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  // The tolerance is a distance between the two points, not a bound for each component. A NaN
  // makes the comparison false, so it fails the check instead of slipping through.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

// Same turn, whichever sign the quaternion has.
::testing::AssertionResult SameTurn(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
  // is the cosine of half the angle between the turns, so the limit of 1 - 1e-5 lets through turns
  // up to about half a degree apart.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (d > 1 - 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "turns differ (|dot| = " << d << ")";
}

const Vec3 kForward(0, 0, 1), kRight(1, 0, 0), kUp(0, 1, 0);

// "X10_Y20_Z30"
std::string VecName(const ::testing::TestParamInfo<Vec3>& info) {
  // The casts cut fractions off, so 179.5 is named 179. GoogleTest needs a unique name for each
  // case of a suite: two vectors that differ only after the decimal point would clash.
  return TestName("X" + std::to_string(static_cast<int>(info.param.x)) + "_Y" +
                  std::to_string(static_cast<int>(info.param.y)) + "_Z" +
                  std::to_string(static_cast<int>(info.param.z)));
}

struct TurnCase {
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};
// GoogleTest finds this through the namespace of TurnCase, so it must stay beside the struct. The
// expected vector is not printed: cases with the same angles and input would read alike.
void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ") on (" << c.input.x
      << ", " << c.input.y << ", " << c.input.z << ")";
}

class EulerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurn, TurnsVectorAsTheConventionSays) {
  const TurnCase& c = GetParam();
  EXPECT_TRUE(VecNear(EulerToQuat(c.euler) * c.input, c.expected));
}

// An example of the order: {0, 90, 90} on up. Z first takes up to (-1, 0, 0), then Y takes that to
// (0, 0, 1). With Y first, up would stay put and Z would end at (-1, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Core, EulerTurn,
    ::testing::Values(
        // Yaw right: forward turns to the right.
        TurnCase{{0, 90, 0}, kForward, {1, 0, 0}}, TurnCase{{0, -90, 0}, kForward, {-1, 0, 0}},
        TurnCase{{0, 180, 0}, kForward, {0, 0, -1}}, TurnCase{{0, 90, 0}, kRight, {0, 0, -1}},
        // Pitch: positive X looks down.
        TurnCase{{90, 0, 0}, kForward, {0, -1, 0}}, TurnCase{{-90, 0, 0}, kForward, {0, 1, 0}},
        TurnCase{{90, 0, 0}, kUp, {0, 0, 1}},
        // Roll: positive Z lifts the right side.
        TurnCase{{0, 0, 90}, kRight, {0, 1, 0}}, TurnCase{{0, 0, 90}, kUp, {-1, 0, 0}},
        // Order Z, then X, then Y: each case below comes out different for any other order.
        TurnCase{{0, 90, 90}, kUp, {0, 0, 1}}, TurnCase{{90, 90, 0}, kRight, {0, 0, -1}},
        TurnCase{{90, 0, 90}, kRight, {0, 0, 1}},
        TurnCase{{30, 45, 0},
                 kForward,
                 {std::sin(glm::radians(45.f)) * std::cos(glm::radians(30.f)),
                  -std::sin(glm::radians(30.f)),
                  std::cos(glm::radians(45.f)) * std::cos(glm::radians(30.f))}}),
    PrintedName());

// Each pitch given to this suite is strictly between -90 and 90 once wrapped (280 counts as -80).
// Past that the same turn reads back as other angles, so such cases belong in EulerOtherTriple.
class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerRoundTrip, GetGivesBackWhatWasSetInZeroTo360) {
  const Vec3 set = GetParam();
  const Vec3 got = QuatToEuler(EulerToQuat(set));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(got[i], 0.0f) << i;
    // The upper end is excluded on purpose: in a float, a tiny negative angle such as -1e-6 plus
    // 360 rounds to exactly 360.
    EXPECT_LT(got[i], 360.0f) << i;
    // An angle set to 0 may read back as just under 360, which a plain subtraction would report as
    // a huge error.
    EXPECT_NEAR(DeltaAngle(got[i], WrapAngle(set[i])), 0, 2e-3) << "axis " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Core, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(45, 270, 315),
                                           Vec3(300, 100, 200), Vec3(80, 359, 1),
                                           Vec3(280, 5, 179.5f), Vec3(0, 180, 0), Vec3(30, 0, 350),
                                           Vec3(-20, -90, -45), Vec3(0, 720, 0),
                                           Vec3(359.9f, 0, 0)),
                         VecName);

// Angles outside the reading range (pitch past 90, straight up or down) read back as another
// triple in [0, 360) for the same turn.
class EulerOtherTriple : public ::testing::TestWithParam<Vec3> {};

// Turns are compared here, not angles: (120, 10, 20) is the same turn as (60, 190, 200). At pitch
// 90 yaw and roll act about one axis and only their difference counts, so (90, 30, 20) equals (90,
// 10, 0).
TEST_P(EulerOtherTriple, ReadsBackTheSameTurn) {
  const Quat q = EulerToQuat(GetParam());
  const Vec3 got = QuatToEuler(q);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(got[i], 0.0f) << i;
    EXPECT_LT(got[i], 360.0f) << i;
  }
  EXPECT_TRUE(SameTurn(EulerToQuat(got), q));
}

INSTANTIATE_TEST_SUITE_P(Core, EulerOtherTriple,
                         ::testing::Values(Vec3(120, 10, 20), Vec3(180, 0, 0), Vec3(90, 30, 20),
                                           Vec3(-90, 30, 20), Vec3(270, 200, 0),
                                           Vec3(89.9f, 45, 10)),
                         VecName);

class TransformTest : public EngineTest {};

TEST_F(TransformTest, DirectionsFollowTheLocalEulerAngles) {
  Transform& t = engine.CreateObject("Camera").transform();
  t.SetLocalEulerAngles(Vec3(0, 90, 0));
  EXPECT_TRUE(VecNear(t.forward(), {1, 0, 0}));
  EXPECT_TRUE(VecNear(t.right(), {0, 0, -1}));
  EXPECT_TRUE(VecNear(t.up(), {0, 1, 0}));
  EXPECT_TRUE(VecNear(t.localEulerAngles(), {0, 90, 0}));
  t.Rotate(Vec3(0, 90, 0));  // a relative turn about its own up
  EXPECT_TRUE(VecNear(t.forward(), {0, 0, -1}));
  // The object has yaw 180 by now, so its own right is world -X. The same pitch in its own space
  // would end looking down instead of up.
  t.Rotate(Vec3(90, 0, 0), Space::World);  // pitch about the world's right
  EXPECT_TRUE(VecNear(t.forward(), {0, 1, 0}));
}

TEST_F(TransformTest, WorldPoseThroughParents) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& arm = engine.CreateObject("Arm", &root);
  SceneObject& hand = engine.CreateObject("Hand", &arm);
  root.transform().SetLocalPosition({1, 2, 3});
  root.transform().SetLocalEulerAngles({0, 90, 0});
  root.transform().SetLocalScale({2, 2, 2});
  // (0, 0, 1) turned by the root's yaw is (1, 0, 0), doubled (2, 0, 0), and added to (1, 2, 3)
  // gives (3, 2, 3).
  arm.transform().SetLocalPosition({0, 0, 1});
  arm.transform().SetLocalEulerAngles({0, 90, 0});
  // The arm's world yaw is 90 + 90 = 180, so this offset becomes (0, 1, -1), doubled (0, 2, -2),
  // and from (3, 2, 3) lands on (3, 4, 1).
  hand.transform().SetLocalPosition({0, 1, 1});

  // Root turns local +Z to world +X and doubles lengths.
  EXPECT_TRUE(VecNear(arm.transform().position(), {3, 2, 3}));
  EXPECT_TRUE(VecNear(arm.transform().eulerAngles(), {0, 180, 0}));
  // Hand: arm's +Z is world -Z, its +Y world +Y, both doubled.
  EXPECT_TRUE(VecNear(hand.transform().position(), {3, 4, 1}));
  EXPECT_TRUE(VecNear(hand.transform().forward(), {0, 0, -1}));
  EXPECT_TRUE(VecNear(hand.transform().lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(VecNear(hand.transform().TransformPoint({0, 0, 0}), {3, 4, 1}));

  // Setting world values writes the local ones that give them.
  hand.transform().SetPosition({5, 0, 5});
  EXPECT_TRUE(VecNear(hand.transform().position(), {5, 0, 5}));
  // The way back: (5, 0, 5) less the arm's (3, 2, 3) is (2, -2, 2), the half turn undone gives
  // (-2, -2, -2), and halving gives (-1, -1, -1).
  EXPECT_TRUE(VecNear(hand.transform().localPosition(), {-1, -1, -1}));
  hand.transform().SetEulerAngles({0, 0, 0});
  EXPECT_TRUE(VecNear(hand.transform().forward(), kForward));
  EXPECT_TRUE(VecNear(hand.transform().localEulerAngles(), {0, 180, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
  SceneObject& parent = engine.CreateObject("Parent");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  // The scale is uniform so that a child turned against the parent can keep its world scale
  // exactly; uneven scaling would shear it.
  parent.transform().SetLocalScale({2, 2, 2});

  SceneObject& kept = engine.CreateObject("Kept");
  kept.transform().SetLocalPosition({5, 0, 0});
  kept.transform().SetLocalEulerAngles({10, 45, 0});
  // Taken before the parent changes, as the reference for both moves below.
  const Quat rotation = kept.transform().rotation();
  kept.transform().SetParent(&parent.transform(), true);
  EXPECT_EQ(kept.transform().parent(), &parent.transform());
  EXPECT_TRUE(VecNear(kept.transform().position(), {5, 0, 0}));
  EXPECT_TRUE(SameTurn(kept.transform().rotation(), rotation));
  EXPECT_TRUE(VecNear(kept.transform().lossyScale(), {1, 1, 1}));
  EXPECT_TRUE(VecNear(kept.transform().localScale(), {0.5f, 0.5f, 0.5f}));

  SceneObject& moved = engine.CreateObject("Moved");
  moved.transform().SetLocalPosition({0, 0, 1});
  // Without the second argument the local values stay and the world pose follows the new parent:
  // (0, 0, 1) lands on (3, 2, 3).
  moved.transform().SetParent(&parent.transform());
  EXPECT_TRUE(VecNear(moved.transform().localPosition(), {0, 0, 1}));
  EXPECT_TRUE(VecNear(moved.transform().position(), {3, 2, 3}));

  // Back to the root, keeping the world pose again.
  kept.transform().SetParent(nullptr, true);
  EXPECT_EQ(kept.transform().parent(), nullptr);
  EXPECT_TRUE(VecNear(kept.transform().position(), {5, 0, 0}));
  EXPECT_TRUE(SameTurn(kept.transform().rotation(), rotation));
  EXPECT_TRUE(VecNear(kept.transform().localScale(), {1, 1, 1}));

  // A parent under its own child would make a loop: refused.
  moved.transform().SetParent(nullptr);
  // This link is legal only because moved has just been detached. The next call would close the
  // loop, and must leave both existing links as they were.
  parent.transform().SetParent(&moved.transform());
  moved.transform().SetParent(&parent.transform());
  EXPECT_EQ(moved.transform().parent(), nullptr);
  EXPECT_EQ(parent.transform().parent(), &moved.transform());
}

struct LookCase {
  Vec3 target;
  Vec3 euler;  // what the looking object reads back
};
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << "look at (" << c.target.x << ", " << c.target.y << ", " << c.target.z << ")";
}

// The parameter comes in through WithParamInterface because the engine fixture is already a test
// class; TestWithParam would bring in a second Test base.
class LookAt : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAt, ForwardPointsAtTheTargetWithUpKeptUp) {
  const LookCase& c = GetParam();
  // Under a turned, moved parent: LookAt works in world space.
  SceneObject& rig = engine.CreateObject("Rig");
  rig.transform().SetLocalPosition({0, 1, 0});
  rig.transform().SetLocalEulerAngles({0, 30, 0});
  Transform& eye = engine.CreateObject("Eye", &rig).transform();
  // This sets the world position, cancelling the rig's offset. With the eye at the origin, the
  // target itself is the direction to look in.
  eye.SetPosition({0, 0, 0});
  eye.LookAt(c.target);
  EXPECT_TRUE(VecNear(eye.forward(), glm::normalize(c.target)));
  // These are world angles in degrees, compared as plain numbers with a looser tolerance. The
  // rig's yaw of 30 must not show up in them.
  EXPECT_TRUE(VecNear(eye.eulerAngles(), c.euler, 1e-3f));
  // Looking straight down leaves up level, with y at 0, so rounding needs a little room below
  // zero.
  EXPECT_GE(eye.up().y, -1e-5f);
  EXPECT_NEAR(eye.right().y, 0, 1e-5);  // no roll
}

// Pitch counts downwards: (0, -1, 1) gives 45, while (0, 1, 1) gives -45, read as 315. For the
// target straight below no yaw follows from the direction, and the last case pins it to 0.
INSTANTIATE_TEST_SUITE_P(
    Core, LookAt,
    ::testing::Values(LookCase{{0, 0, 5}, {0, 0, 0}}, LookCase{{3, 0, 0}, {0, 90, 0}},
                      LookCase{{0, 0, -2}, {0, 180, 0}}, LookCase{{-1, 0, 0}, {0, 270, 0}},
                      LookCase{{0, -1, 1}, {45, 0, 0}}, LookCase{{0, 1, 1}, {315, 0, 0}},
                      LookCase{{0, -4, 0}, {90, 0, 0}}),
    PrintedName());

TEST_F(TransformTest, ChildrenByIndexAndMissingChildFault) {
  SceneObject& block = engine.CreateObject("HealthBlock");
  SceneObject& number = engine.CreateObject("Number", &block);
  SceneObject& bar = engine.CreateObject("Bar", &block);
  engine.CreateObject("Fill", &bar);
  EXPECT_EQ(&block.transform().GetChild(0), &number);
  EXPECT_EQ(block.transform().GetChild(1).transform().GetChild(0).name(), "Fill");
  EXPECT_EQ(bar.transform().siblingIndex(), 1);
  EXPECT_EQ(block.transform().Find("Bar"), &bar.transform());
  // The block has two direct children, at 0 and 1, so 2 is the first index past the end; Fill
  // belongs to Bar and does not count. Guard returns false for the fault, and the log names the
  // index and the parent.
  EXPECT_FALSE(engine.Guard("test", [&] { block.transform().GetChild(2); }));
  EXPECT_TRUE(log->Contains("child 2 of \"HealthBlock\""));
}

}  // namespace
}  // namespace slap::testing
