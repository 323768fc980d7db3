// Looped tweens: rotate-to by duration or speed, local or world space, absent axes kept; scale-to;
// the three loop modes over several passes; standing still while the target is switched off.
#include <gtest/gtest.h>

#include "core/tween_fixture.h"

namespace slap::testing {
namespace {

class LoopedTweens : public TweenFixture {};

TEST_F(LoopedTweens, LoopModesOverSeveralPasses) {
  // A linear turn of z from 0 to 80 taking 1 s per pass, sampled at the given times.
  struct Sample {
    double at;
    float z;
  };
  struct Case {
    const char* name;
    LoopMode loop;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {"ping-pong",
       LoopMode::PingPong,
       {{0.5, 40}, {1.0, 80}, {1.25, 60}, {2.0, 0}, {2.75, 60}, {3.5, 40}, {4.0, 0}, {6.25, 20}}},
      {"restart", LoopMode::Restart, {{0.5, 40}, {1.25, 20}, {2.5, 40}, {3.75, 60}, {5.5, 40}}},
      {"none", LoopMode::None, {{0.5, 40}, {1.0, 80}, {1.5, 80}, {3.0, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = Make(c.name);
    RotateToArgs args;
    args.z = 80;
    args.duration = 1;
    args.loop = c.loop;
    TweenHandle t = tweens.RotateTo(o, args);
    const double t0 = now();
    for (const Sample& s : c.samples) {
      SCOPED_TRACE(s.at);
      StepSeconds(t0 + s.at - now());
      EXPECT_TRUE(SameAngle(o.transform().localEulerAngles().z, s.z));
    }
    EXPECT_EQ(t.alive(), c.loop != LoopMode::None);
    t.Stop();
  }
  EXPECT_EQ(tweens.loopedCount(), 0u);
}

TEST_F(LoopedTweens, APingPongPlaysTheSameCurveBackwards) {
  // The pulse: scale grows by 0.1 on x and y with elastic-out, 1 s per pass.
  SceneObject& o = Make("Btn");
  o.transform().SetLocalScale({2, 2, 1});
  ScaleToArgs args;
  args.to = {2.1f, 2.1f, 1};
  args.duration = 1;
  args.ease = Ease::OutElastic;
  args.loop = LoopMode::PingPong;
  tweens.ScaleTo(o, args);
  StepSeconds(0.25);  // forward, curve at 0.25
  EXPECT_NEAR(o.transform().localScale().x, 2 + 0.1f * 0.9116117f, 1e-5f);
  StepSeconds(0.75);  // end of the first pass (elastic-out is not quite 1 just either side of it)
  EXPECT_NEAR(o.transform().localScale().x, 2.1f, 1e-4f);
  EXPECT_NEAR(o.transform().localScale().y, 2.1f, 1e-4f);
  StepSeconds(0.25);  // backward, curve at 0.75
  EXPECT_NEAR(o.transform().localScale().y, 2 + 0.1f * 1.0055243f, 1e-5f);
  EXPECT_EQ(o.transform().localScale().z, 1.0f);
  StepSeconds(0.75);  // back at the start
  EXPECT_NEAR(o.transform().localScale().x, 2, 1e-6f);
}

TEST_F(LoopedTweens, SpeedSetsTheDurationFromTheAngleToCover) {
  // The wobble: from world z 5 to -5 at 45 deg/s is 10/45 s = 0.222 s.
  SceneObject& o = Make("Btn");
  o.transform().SetEulerAngles({0, 0, 5});
  RotateToArgs args;
  args.z = -5;
  args.local = false;
  args.speed = 45;
  int completions = 0;
  tweens.RotateTo(o, args).OnComplete([&] { ++completions; });
  StepSeconds(0.1);
  EXPECT_TRUE(SameAngle(o.transform().eulerAngles().z, 5 - 4.5f));
  Frames(7);  // 13 frames = 0.2167 s: not there yet
  EXPECT_EQ(completions, 0);
  Frames();  // 14 frames = 0.2333 s >= 0.222 s
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(SameAngle(o.transform().eulerAngles().z, -5));
}

TEST_F(LoopedTweens, SpeedIsMeasuredOnTheLargestAxisAndTheShortWay) {
  // From z 25 to the absolute -5 is 30 degrees back: 30/45 s = 40 frames per pass.
  SceneObject& o = Make("Btn");
  o.transform().SetEulerAngles({0, 20, 25});
  RotateToArgs args;
  args.y = 30;  // 10 degrees: not the largest
  args.z = -5;
  args.local = false;
  args.speed = 45;
  args.loop = LoopMode::PingPong;
  tweens.RotateTo(o, args);
  Frames(20);
  EXPECT_TRUE(SameAngles(o.transform().eulerAngles(), {0, 25, 10}));
  Frames(20);
  EXPECT_TRUE(SameAngles(o.transform().eulerAngles(), {0, 30, -5}));
  Frames(40);
  EXPECT_TRUE(SameAngles(o.transform().eulerAngles(), {0, 20, 25}));
}

TEST_F(LoopedTweens, AbsentAxesKeepTheirAnglesAndTheSpaceDecidesWhichAngles) {
  // Parent turned 30 about z; the child starts at local (10, 20, 0); only z gets an end (90).
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local" : "world");
    SceneObject& parent = Make("parent");
    parent.transform().SetLocalEulerAngles({0, 0, 30});
    SceneObject& o = Make("child", &parent);
    o.transform().SetLocalEulerAngles({10, 20, 0});
    const Vec3 worldStart = o.transform().eulerAngles();
    RotateToArgs args;
    args.z = 90;
    args.local = local;
    args.duration = 0.5f;
    tweens.RotateTo(o, args);
    StepSeconds(0.5);
    if (local) {
      EXPECT_TRUE(SameAngles(o.transform().localEulerAngles(), {10, 20, 90}));
    } else {
      EXPECT_TRUE(SameAngles(o.transform().eulerAngles(), {worldStart.x, worldStart.y, 90}));
      EXPECT_FALSE(SameAngle(o.transform().localEulerAngles().z, 90));
    }
  }
}

TEST_F(LoopedTweens, ADelayHoldsTheStartAndTheStartIsReadWhenItEnds) {
  SceneObject& o = Make("o");
  ScaleToArgs args;
  args.to = {3, 3, 3};
  args.duration = 1;
  args.delay = 0.5f;
  tweens.ScaleTo(o, args);
  StepSeconds(0.25);
  EXPECT_EQ(o.transform().localScale(), Vec3(1));
  o.transform().SetLocalScale(Vec3(2));
  StepSeconds(0.25 + 0.5);
  EXPECT_NEAR(o.transform().localScale().x, 2.5f, 1e-5f);
}

TEST_F(LoopedTweens, ASwitchedOffTargetStandsStillAndGoesOnWhenSwitchedBackOn) {
  SceneObject& parent = Make("parent");
  SceneObject& o = Make("o", &parent);
  SceneObject& reference = Make("reference");  // the same tween, never switched off
  RotateToArgs args;
  args.z = 80;
  args.duration = 1;
  args.delay = 0.25f;
  args.loop = LoopMode::PingPong;
  tweens.RotateTo(o, args);
  tweens.RotateTo(reference, args);
  StepSeconds(0.5);
  EXPECT_TRUE(SameAngle(o.transform().localEulerAngles().z, 20));
  parent.SetActive(false);  // off in the hierarchy, though itself active
  StepSeconds(1.5);
  EXPECT_TRUE(SameAngle(o.transform().localEulerAngles().z, 20));
  parent.SetActive(true);
  StepSeconds(0.5);
  EXPECT_TRUE(SameAngle(o.transform().localEulerAngles().z, 60));
  // 2.25 s after its delay the reference is a quarter into its third pass.
  EXPECT_TRUE(SameAngle(reference.transform().localEulerAngles().z, 20));

  // Switched off during its delay, the delay waits too.
  SceneObject& late = Make("late");
  tweens.RotateTo(late, args);
  Frames(6);  // 0.1 s of the 0.25 s delay
  late.SetActive(false);
  StepSeconds(1);
  late.SetActive(true);
  StepSeconds(0.15);
  EXPECT_TRUE(SameAngle(late.transform().localEulerAngles().z, 0));
  StepSeconds(0.5);
  EXPECT_TRUE(SameAngle(late.transform().localEulerAngles().z, 40));
}

TEST_F(LoopedTweens, AZeroAngleLoopShowsNoMotionAndStaysAlive) {
  SceneObject& o = Make("Pendulum");
  RotateToArgs args;
  args.z = 0;
  args.speed = 45;
  args.loop = LoopMode::PingPong;
  TweenHandle t = tweens.RotateTo(o, args);
  StepSeconds(1);
  EXPECT_TRUE(SameAngles(o.transform().localEulerAngles(), {0, 0, 0}));
  EXPECT_TRUE(t.alive());
}

}  // namespace
}  // namespace slap::testing
