// The service's tweened and immediate operations: end values and timing of the moves and
// scales, the three rotations and their loop modes, and what a binding may name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/ScaleBtnEffect.h"
#include "effects_fixture.h"

namespace slap::testing {
namespace {

using E = Helper::easeType;
using L = Helper::loopType;
// Stored arguments carry an enum as its int value, hence the cast.
constexpr int kLinear = static_cast<int>(E::linear);

// Each test stages fresh objects, starts an operation through Call and then steps whole frames to
// sample the transform. Nothing advances between calls to Frames or Seconds, so a check placed
// right after Call sees just what the operation did at once.
class HelperTweens : public EffectsFixture {};

// One row of the table below. An end of 0 marks an operation that acts inside the call: it is
// checked without stepping a frame, and `before` is not used.
struct MoveCase {
  const char* name;
  const char* op;
  OpArgs args;
  double before;  // seconds at which the target has not reached its end
  double end;     // seconds at which it sits on its end value
  Vec3 (*read)(const Transform&);
  Vec3 expected;
};

// Wrapped in a free function because MoveCase::read is a plain function pointer, which cannot hold
// a member function.
Vec3 Scale(const Transform& t) {
  return t.localScale();
}
Vec3 Position(const Transform& t) {
  return t.localPosition();
}

// The last two numbers of a tweened operation are its duration and its delay, and `end` is their
// sum: SetScale with 1.0 and 0.5 ends at 1.5 s, MoveObjectX with 0.5 and 0.25 at 0.75 s.
TEST_F(HelperTweens, MovesAndScalesEndWhereTheyShould) {
  // The target starts at position (1, 2, 7) and scale (3, 3, 3): a depth of 0 at the end is the
  // operation's doing.
  const MoveCase cases[] = {
      {"IndicationOn leaves depth 0 at once",
       "IndicationOn",
       {std::string("T")},
       0,
       0,
       Scale,
       {1, 1, 0}},
      {"IndicationOff shrinks to nothing",
       "IndicationOff",
       {std::string("T")},
       0,
       0,
       Scale,
       {0, 0, 0}},
      {"SetScale waits its delay, ends at depth 0",
       "SetScale",
       {std::string("T"), 2.0f, 0.5f, 1.0f, 0.5f},
       1.4,
       1.5,
       Scale,
       {2, 0.5f, 0}},
      {"MoveObject ends at local depth 0",
       "MoveObject",
       {std::string("T"), 4.0f, 5.0f, 1.0f, 0},
       0.9,
       1.0,
       Position,
       {4, 5, 0}},
      {"MoveObjectX moves x only",
       "MoveObjectX",
       {std::string("T"), -3.0f, 0.5f, 0.25f},
       0.7,
       0.75,
       Position,
       {-3, 2, 7}},
      {"MoveObjectY moves y only",
       "MoveObjectY",
       {std::string("T"), 6.0f, 1.0f, 0},
       0.9,
       1.0,
       Position,
       {1, 6, 7}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A reload for each case gives a new "T", so no tween or end value of the previous case
    // carries over.
    Stage([](Engine& e) {
      SceneObject& t = e.CreateObject("T");
      t.transform().SetLocalPosition({1, 2, 7});
      t.transform().SetLocalScale({3, 3, 3});
    });
    // A count of 0 would mean that the stored arguments fit no operation; the checks below would
    // then fail for a misleading reason.
    ASSERT_EQ(Call(c.op, c.args), 1);
    const Transform& t = Obj("T").transform();
    if (c.end > 0) {
      EXPECT_FALSE(Near(c.read(t), c.expected)) << "acted during the call";
      Seconds(c.before);
      EXPECT_FALSE(Near(c.read(t), c.expected)) << "early";
      // Both steps are rounded to frames separately and still add up: for SetScale 84 frames to
      // 1.4 s, then 6 more to 1.5 s, which makes 90.
      Seconds(c.end - c.before);
    }
    EXPECT_TRUE(Near(c.read(t), c.expected));
    // One more second shows that the end value holds, with no further pass and no late correction.
    Seconds(1);
    EXPECT_TRUE(Near(c.read(t), c.expected)) << "moved on after its end";
  }
}

// The table above looks at the end value and would accept a plain approach to 10. This test
// follows each of the 60 frames, since the peak lies somewhere inside the run.
TEST_F(HelperTweens, MoveObjectYOvershootsAndSettles) {
  Stage([](Engine& e) { e.CreateObject("T"); });
  Call("MoveObjectY", {std::string("T"), 10.0f, 1.0f, 0});
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    Frames();
    highest = std::max(highest, Obj("T").transform().localPosition().y);
  }
  EXPECT_GT(highest, 10.5f);
  // Compared almost exactly: after the swing past 10 the last frame has to land on the target
  // itself, not near it.
  EXPECT_FLOAT_EQ(Obj("T").transform().localPosition().y, 10);
}

// The stored arguments choose the overload. Overload 3 has seven, the other two have eight and
// differ in the fifth: a number for the x angle or a string for the axis. The rows also show that
// the axis name may be upper or lower case.
TEST_F(HelperTweens, RotationsTakeTheirTimeAndAxis) {
  struct Case {
    const char* name;
    OpArgs args;
    // In seconds. Overload 1 and 3 take no delay, so theirs is 0 and the "early start" check runs
    // before the first frame.
    double delay, duration;
    Vec3 end;
  };
  const std::string t = "T";
  const Case cases[] = {
      {"overload 1: all three angles",
       {t, true, kLinear, 1, 10.0f, 20.0f, 30.0f, 1.0f},
       0,
       1,
       {10, 20, 30}},
      {"overload 2: \"Y\" turns y after its delay",
       {t, true, kLinear, 1, std::string("Y"), 90.0f, 1.0f, 0.5f},
       0.5,
       1,
       {0, 90, 0}},
      {"overload 3: speed 2 takes 2 s",
       {t, true, kLinear, 1, std::string("z"), 60.0f, 2},
       0,
       2,
       {0, 0, 60}},
      {"overload 3 in world space",
       {t, false, kLinear, 1, std::string("x"), 45.0f, 1},
       0,
       1,
       {45, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage([](Engine& e) { e.CreateObject("T"); });
    ASSERT_EQ(Call("RotateFun", c.args), 1);
    Seconds(c.delay);
    // After exactly the delay the object must still be unturned; for overload 2 that is 30 frames.
    EXPECT_TRUE(Near(Obj("T").transform().localEulerAngles(), {0, 0, 0}, 1e-3f)) << "early start";
    Seconds(c.duration - 0.1);
    EXPECT_FALSE(Near(Obj("T").transform().localEulerAngles(), c.end, 1e-3f)) << "early end";
    Seconds(0.1);
    // "T" has no parent, so a turn in world space reads the same in local angles and one getter
    // serves all rows.
    EXPECT_TRUE(Near(Obj("T").transform().localEulerAngles(), c.end, 1e-3f));
  }
}

// With a loop, 1.5 s is halfway through the second pass: 20 on the way up again, or 20 on the way
// back from 40. At 2.5 s both are halfway up in the third. These samples separate looping from
// none but not loop from pingPong, which is why the run with "A" and "B" follows.
TEST_F(HelperTweens, LoopModesOfRotateFun) {
  // z from 0 to 40 in 1 s, linear, sampled at 1.5 s and 2.5 s.
  struct Case {
    const char* name;
    L loop;
    float at15, at25;
    // Looping tweens that still run 12.5 s after the call; a finished one must be gone from the
    // count.
    size_t loopedAfter;
  };
  const Case cases[] = {
      {"loop jumps back and plays again", L::loop, 20, 20, 1},
      {"none stays at the end", L::none, 40, 40, 0},
      {"pingPong plays back", L::pingPong, 20, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage([](Engine& e) { e.CreateObject("T"); });
    Call("RotateFun",
         {std::string("T"), true, kLinear, static_cast<int>(c.loop), std::string("z"), 40.0f, 1});
    Seconds(1.5);
    // Compared up to a whole turn, because Euler angles may come back with 360 added.
    EXPECT_TRUE(SameAngle(Obj("T").transform().localEulerAngles().z, c.at15));
    Seconds(1.0);
    EXPECT_TRUE(SameAngle(Obj("T").transform().localEulerAngles().z, c.at25));
    Seconds(10);
    EXPECT_EQ(engine.System<Tweens>().loopedCount(), c.loopedAfter) << "still running";
  }
  // A pingPong at 1.75 s is on its way back, a loop on its second pass.
  Stage([](Engine& e) {
    e.CreateObject("A");
    e.CreateObject("B");
  });
  Call("RotateFun", {std::string("A"), true, kLinear, static_cast<int>(L::pingPong),
                     std::string("z"), 40.0f, 1});
  Call("RotateFun",
       {std::string("B"), true, kLinear, static_cast<int>(L::loop), std::string("z"), 40.0f, 1});
  Seconds(1.75);
  // 0.75 of the second pass is done: backwards that leaves 40 * 0.25 = 10, forwards it gives 40 *
  // 0.75 = 30.
  EXPECT_TRUE(SameAngle(Obj("A").transform().localEulerAngles().z, 10));
  EXPECT_TRUE(SameAngle(Obj("B").transform().localEulerAngles().z, 30));
}

// The loop mode is none, so the extremes collected over 60 frames belong to a single pass.
TEST_F(HelperTweens, EaseSettingPicksTheCurveOfTheSameName) {
  // Out-back overshoots, in-back first swings the other way, linear does neither. Halfway
  // through the second, each stands where its curve says: linear 0.5 of the way, out-back
  // 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2 = 1.0877, in-back 2.70158 * 0.5^3 - 1.70158 *
  // 0.5^2 = -0.0877.
  struct Case {
    E ease;
    bool overshoots, undershoots;
    // Share of the 90 degrees covered at half time: 45 for linear, about 97.9 for out-back, about
    // -7.9 for in-back.
    float half;
  };
  for (const Case& c :
       {Case{E::linear, false, false, 0.5f}, Case{E::easeOutBack, true, false, 1.0877f},
        Case{E::easeInBack, false, true, -0.0877f}}) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    Stage([](Engine& e) { e.CreateObject("T"); });
    Call("RotateFun", {std::string("T"), true, static_cast<int>(c.ease), static_cast<int>(L::none),
                       std::string("z"), 90.0f, 1});
    float lo = 0, hi = 0;
    for (int i = 0; i < 60; ++i) {
      Frames();
      // Brings the angle into a signed range around 0. A raw reading of the in-back swing could be
      // about 352 instead of -8 and would count as an overshoot.
      const float z = DeltaAngle(0, Obj("T").transform().localEulerAngles().z);
      lo = std::min(lo, z);
      hi = std::max(hi, z);
      // i counts from 0, so 29 is the 30th frame, 0.5 s after the call.
      if (i == 29) {
        EXPECT_NEAR(z, 90 * c.half, 0.01f) << "at 0.5 s";
      }
    }
    // The 0.01 degree margin keeps rounding at the start or end from counting as a swing.
    EXPECT_EQ(hi > 90.01f, c.overshoots);
    EXPECT_EQ(lo < -0.01f, c.undershoots);
  }
}

// No frame is stepped in this test, so each effect has to be there when the call returns.
TEST_F(HelperTweens, SwitchesAndPositionsActAtOnce) {
  Stage([](Engine& e) {
    e.CreateObject("Mesh").AddComponent<MeshRenderer>();
    SceneObject& parent = e.CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    // The parent's offset tells world from local: copying the hand's position as a local one would
    // put the spark at world x 11. Correct is world x 1, which is local 1 - 10 = -9.
    e.CreateObject("Spark", &parent);
    e.CreateObject("Hand").transform().SetLocalPosition({1, 2, 3});
  });
  Call("SetMeshRenderer", {std::string("Mesh"), false});
  EXPECT_FALSE(Obj("Mesh").Require<MeshRenderer>().enabled());
  Call("SetMeshRenderer", {std::string("Mesh"), true});
  EXPECT_TRUE(Obj("Mesh").Require<MeshRenderer>().enabled());
  Call("SetParticlePosition", {std::string("Spark"), std::string("Hand")});
  EXPECT_TRUE(Near(Obj("Spark").transform().position(), {1, 2, 3}));
  EXPECT_TRUE(Near(Obj("Spark").transform().localPosition(), {-9, 2, 3}));
}

// MoveObject and RotateFun both run for 1 s and are stopped halfway. The 180 frames at scale 0
// must change neither.
TEST_F(HelperTweens, TimeScaleZeroFreezesBothTweenFamilies) {
  Stage([](Engine& e) {
    e.CreateObject("Mover");
    e.CreateObject("Turner");
  });
  Call("MoveObject", {std::string("Mover"), 6.0f, 0, 1.0f, 0});
  Call("RotateFun", {std::string("Turner"), true, kLinear, static_cast<int>(L::none),
                     std::string("z"), 60.0f, 1});
  Seconds(0.5);
  const Vec3 moved = Obj("Mover").transform().localPosition();
  const float turned = Obj("Turner").transform().localEulerAngles().z;
  engine.time().timeScale = 0;
  Seconds(3);
  EXPECT_TRUE(Near(Obj("Mover").transform().localPosition(), moved));
  EXPECT_FLOAT_EQ(Obj("Turner").transform().localEulerAngles().z, turned);
  engine.time().timeScale = 1;
  // The half second left is enough to finish, so the tweens kept their progress through the pause.
  Seconds(0.5);
  EXPECT_TRUE(Near(Obj("Mover").transform().localPosition(), {6, 0, 0}));
  EXPECT_TRUE(SameAngle(Obj("Turner").transform().localEulerAngles().z, 60));
}

TEST_F(HelperTweens, MissingTargetIsLoggedAndTheServiceGoesOn) {
  Stage([](Engine& e) { e.CreateObject("T"); });
  // Taken while "T" is active. The lookup by name skips a switched-off object, so Obj("T") could
  // not fetch it later.
  SceneObject& t = Obj("T");
  t.SetActive(false);
  // As a click runs them: guarded, so a stop is a log line.
  EXPECT_FALSE(engine.Guard("click", [&] { Call("IndicationOn", {std::string("T")}); }));
  EXPECT_TRUE(Logged("scene object \"T\""));
  EXPECT_TRUE(Near(t.transform().localScale(), {1, 1, 1}));
  // There, but without a mesh.
  EXPECT_FALSE(engine.Guard("click", [&] {
    // "Service" is found, so this stop comes from the missing component, and the log names that
    // instead of an object.
    Call("SetMeshRenderer", {std::string("Service"), true});
  }));
  EXPECT_TRUE(Logged("MeshRenderer"));
  t.SetActive(true);
  // The same service instance runs this after two stopped calls, so neither left it unusable.
  Call("IndicationOn", {std::string("T")});
  EXPECT_TRUE(Near(Obj("T").transform().localScale(), {1, 1, 0}));
}

// An int fits where a float is expected, as in the delays written 0, but a float does not fit an
// int: overload 3 takes 2 and refuses 2.5. Names are compared with their case. A string does not
// stand in for an object reference, nor an int for a string.
TEST_F(HelperTweens, BindingsAreCheckedAgainstTheOperationsOffered) {
  Stage();
  SceneObject& s = Obj("Service");
  const std::string t = "T";
  // Every operation with the arguments its binding stores.
  const std::vector<std::pair<const char*, OpArgs>> offered = {
      {"RotateFun", {t, true, kLinear, 0, 1.0f, 2.0f, 3.0f, 1.0f}},
      {"RotateFun", {t, true, kLinear, 0, std::string("x"), 1.0f, 1.0f, 0}},
      {"RotateFun", {t, true, kLinear, 0, std::string("x"), 1.0f, 2}},
      {"PlaySound", {t, 1.0f}},
      {"StopSound", {t, 1}},
      {"PlayParticle", {t, 1.0f}},
      {"StopParticle", {t, 1.0f}},
      {"SetMeshRenderer", {t, true}},
      {"SetScale", {t, 1.0f, 1.0f, 1.0f, 0}},
      {"IndicationOn", {t}},
      {"IndicationOff", {t}},
      {"MoveObjectX", {t, 1.0f, 1.0f, 0}},
      {"MoveObjectY", {t, 1.0f, 1.0f, 0}},
      {"MoveObject", {t, 1.0f, 1.0f, 1.0f, 0}},
      {"SetSortingOrder", {t, 3, 0}},
      {"AddScaleBtn", {t, 0}},
      {"AddDrag", {t, 0}},
      {"SetAlphaColor", {t, 0, 0.5f}},
      {"SetParticlePosition", {t, t}},
      {"enable_disable_collider", {t, true, 0}},
      {"enable_disable_objects", {Ref<SceneObject>(&s), true, 0}},
      {"CallBackPolicyLink", {}},
      {"CallBackMoreLink", {}},
      {"CallBackRateLink", {}},
  };
  for (const auto& [op, args] : offered) {
    EXPECT_TRUE(OffersOperation(s, op, args)) << op << " " << OpArgKindNames(args);
  }
  // The stage holds no "T", so an IndicationOn that really ran would have logged a missing target.
  EXPECT_TRUE(log->Lines().empty()) << "asking ran or logged something";
  EXPECT_TRUE(Near(s.transform().localScale(), {1, 1, 1}));
  // Not offered: a wrong name, a wrong argument kind, one argument too few.
  const std::vector<std::pair<const char*, OpArgs>> refused = {
      {"Rotatefun", {t, true, kLinear, 0, std::string("x"), 1.0f, 2}},
      {"RotateFun", {t, true, kLinear, 0, std::string("x"), 1.0f, 2.5f}},
      {"PlaySound", {t}},
      {"IndicationOn", {1}},
      {"enable_disable_objects", {t, true, 0}},
  };
  for (const auto& [op, args] : refused) {
    EXPECT_FALSE(OffersOperation(s, op, args)) << op << " " << OpArgKindNames(args);
  }
  // Calling one that does not fit says so and does nothing.
  EXPECT_EQ(Call("PlaySound", {t}), 0);
  EXPECT_EQ(log->Lines(),
            std::vector<std::string>{"Operation \"PlaySound\" on \"Service\" takes no arguments "
                                     "(a string)"});
}

}  // namespace
}  // namespace slap::testing
