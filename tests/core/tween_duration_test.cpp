// Duration tweens: each kind lands on its end value at delay + duration, rotations take the short
// way per axis, the start value is read when the delay ends, callbacks and elapsed time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/tween_fixture.h"

namespace slap::testing {
namespace {

class DurationTweens : public TweenFixture {};

TEST_F(DurationTweens, EachKindLandsOnItsEndValueAtItsDurationAfterItsDelay) {
  // Each case starts from the same object state and reads back one value as a vector.
  struct Case {
    const char* name;
    std::function<TweenHandle(Tweens&, SceneObject&, UiImage&)> start;
    std::function<Vec3(SceneObject&, UiImage&)> read;
    Vec3 end;
    bool angles;
  };
  auto position = [](SceneObject& o, UiImage&) { return o.transform().localPosition(); };
  auto scale = [](SceneObject& o, UiImage&) { return o.transform().localScale(); };
  auto euler = [](SceneObject& o, UiImage&) { return o.transform().localEulerAngles(); };
  const Case cases[] = {
      {"move",
       [](Tweens& t, SceneObject& o, UiImage&) {
         return t.MoveLocal(o, {3, -2, 5}, 0.5f);
       },
       position,
       {3, -2, 5},
       false},
      {"move x",
       [](Tweens& t, SceneObject& o, UiImage&) { return t.MoveLocalX(o, 4, 0.5f); },
       position,
       {4, 2, 3},
       false},
      {"move y",
       [](Tweens& t, SceneObject& o, UiImage&) { return t.MoveLocalY(o, -6, 0.5f); },
       position,
       {1, -6, 3},
       false},
      {"rotate",
       [](Tweens& t, SceneObject& o, UiImage&) {
         return t.RotateLocal(o, {16.85f, -30.2f, -1.916f}, 0.5f);
       },
       euler,
       {16.85f, -30.2f, -1.916f},
       true},
      {"scale",
       [](Tweens& t, SceneObject& o, UiImage&) {
         return t.Scale(o, {2, 0, 0.5f}, 0.5f);
       },
       scale,
       {2, 0, 0.5f},
       false},
      {"scale x",
       [](Tweens& t, SceneObject& o, UiImage&) { return t.ScaleX(o, 0, 0.5f); },
       scale,
       {0, 1, 1},
       false},
      {"scale y",
       [](Tweens& t, SceneObject& o, UiImage&) { return t.ScaleY(o, 3, 0.5f); },
       scale,
       {1, 3, 1},
       false},
      {"fill",
       [](Tweens& t, SceneObject&, UiImage& i) { return t.Fill(i, 0.25f, 0.5f); },
       [](SceneObject&, UiImage& i) { return Vec3(i.fillAmount(), 0, 0); },
       {0.25f, 0, 0},
       false},
  };
  auto atEnd = [](const Case& c, Vec3 v) {
    return c.angles ? static_cast<bool>(SameAngles(v, c.end)) : v == c.end;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = Make(c.name);
    o.transform().SetLocalPosition({1, 2, 3});
    UiImage& image = o.AddComponent<UiImage>();
    const Vec3 start = c.read(o, image);
    int completions = 0;
    c.start(tweens, o, image).SetDelay(0.25f).OnComplete([&] { ++completions; });

    StepSeconds(0.25 - kTweenFrame);  // inside the delay nothing moves
    EXPECT_EQ(c.read(o, image), start);
    StepSeconds(0.5);  // one frame short of the end
    EXPECT_FALSE(atEnd(c, c.read(o, image)));
    EXPECT_EQ(completions, 0);
    Frames();  // 0.75 s: delay + duration
    EXPECT_TRUE(atEnd(c, c.read(o, image))) << c.read(o, image).x;
    EXPECT_EQ(completions, 1);
    Frames(30);  // ended: stays put, completes once
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.durationCount(), 0u);
  }
}

TEST_F(DurationTweens, TheDefaultEaseIsOutQuadratic) {
  SceneObject& o = Make("o");
  tweens.MoveLocalX(o, 1, 1);
  StepSeconds(0.25);
  EXPECT_NEAR(o.transform().localPosition().x, 0.4375f, 1e-5f);
  StepSeconds(0.25);
  EXPECT_NEAR(o.transform().localPosition().x, 0.75f, 1e-5f);
}

TEST_F(DurationTweens, RotationsTurnEachAxisTheShortWay) {
  // Halfway through a linear one-second turn; exactly 180 apart turns the negative way.
  struct Case {
    float from, to, halfway;
  };
  const Case cases[] = {
      {350, 10, 0}, {10, 350, 0}, {0, 180, 270}, {90, 270, 0}, {270, 90, 180}, {30, 100, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    SceneObject& z = Make("z");
    SceneObject& y = Make("y");
    z.transform().SetLocalEulerAngles({0, 0, c.from});
    y.transform().SetLocalEulerAngles({0, c.from, 0});
    tweens.RotateLocal(z, {0, 0, c.to}, 1).SetEase(Ease::Linear);
    tweens.RotateLocal(y, {0, c.to, 0}, 1).SetEase(Ease::Linear);
    StepSeconds(0.5);
    EXPECT_TRUE(SameAngle(z.transform().localEulerAngles().z, c.halfway));
    EXPECT_TRUE(SameAngle(y.transform().localEulerAngles().y, c.halfway));
    StepSeconds(0.5);
    EXPECT_TRUE(SameAngles(z.transform().localEulerAngles(), {0, 0, c.to}));
    EXPECT_TRUE(SameAngles(y.transform().localEulerAngles(), {0, c.to, 0}));
  }
}

TEST_F(DurationTweens, RotationsFollowTheEnginesEulerConventionOnEveryAxisAndTogether) {
  // Halfway and at the end the rotation equals the engine's own Euler rotation of the angles
  // expected there (compared as rotations, so x beyond 90 degrees reads back no differently).
  struct Case {
    Vec3 from, to, halfway;
  };
  const Case cases[] = {
      {{10, 20, 30}, {70, 20, 30}, {40, 20, 30}},    // x alone, past the others
      {{10, 20, 30}, {10, 120, 30}, {10, 70, 30}},   // y alone
      {{10, 20, 30}, {10, 20, -50}, {10, 20, -10}},  // z alone
      {{0, 0, 0}, {16.85f, -30.2f, -1.916f}, {8.425f, -15.1f, -0.958f}},
      {{80, 350, 170}, {100, 10, 190}, {90, 0, 180}},  // through the pole, each the short way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.to.x << " " << c.to.y << " " << c.to.z);
    SceneObject& o = Make("o");
    o.transform().SetLocalRotation(EulerToQuat(c.from));
    // The start is read back as angles; give the tween the angles it will read.
    tweens.RotateLocal(o, c.to, 1).SetEase(Ease::Linear);
    StepSeconds(0.5);
    EXPECT_TRUE(SameRotation(o.transform().localRotation(), EulerToQuat(c.halfway)));
    StepSeconds(0.5);
    EXPECT_TRUE(SameRotation(o.transform().localRotation(), EulerToQuat(c.to)));
  }
}

TEST_F(DurationTweens, RotationFrom350To10PassesThroughZeroNotThrough180) {
  SceneObject& o = Make("o");
  o.transform().SetLocalEulerAngles({0, 0, 350});
  tweens.RotateLocal(o, {0, 0, 10}, 1).SetEase(Ease::Linear);
  for (int frame = 1; frame <= 60; ++frame) {
    Frames();
    const float z = o.transform().localEulerAngles().z;
    SCOPED_TRACE(frame);
    EXPECT_TRUE(z >= 350 - 1e-3f || z <= 10 + 1e-3f) << z;
    EXPECT_TRUE(SameAngle(z, 350 + 20.0f * frame / 60, 1e-2f));
  }
}

TEST_F(DurationTweens, TheStartValueIsReadWhenTheDelayEnds) {
  SceneObject& o = Make("o");
  SceneObject& r = Make("r");
  tweens.MoveLocalX(o, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  tweens.RotateLocal(r, {0, 0, 90}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  StepSeconds(0.25);
  o.transform().SetLocalPosition({4, 0, 0});
  r.transform().SetLocalEulerAngles({0, 0, 350});  // now the short way to 90 is +100
  StepSeconds(0.25 + 0.5);                         // halfway through the move
  EXPECT_NEAR(o.transform().localPosition().x, 7, 1e-4f);
  EXPECT_TRUE(SameAngle(r.transform().localEulerAngles().z, 40));
}

TEST_F(DurationTweens, WithoutDelayTheStartIsReadInTheFirstPassAfterCreation) {
  SceneObject& o = Make("o");
  tweens.MoveLocalX(o, 10, 1).SetEase(Ease::Linear);
  o.transform().SetLocalPosition({6, 0, 0});  // same frame, after the call
  StepSeconds(0.5);
  EXPECT_NEAR(o.transform().localPosition().x, 8, 1e-4f);
}

TEST_F(DurationTweens, UpdatesReportTheEasedPositionAndCompletionComesAfterTheLastUpdate) {
  SceneObject& o = Make("o");
  std::vector<std::string> events;
  tweens.MoveLocalX(o, 2, 0.5f)
      .SetEase(Ease::Linear)
      .OnUpdate([&](float p) { events.push_back("u" + std::to_string(static_cast<int>(p * 100))); })
      .OnComplete([&] { events.push_back("done"); });
  Frames();  // first step: 1/30 of the way
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "u3");
  StepSeconds(0.5);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "u100");
  EXPECT_EQ(events.back(), "done");
  EXPECT_EQ(events.size(), 31u);  // 30 updates, one completion
}

TEST_F(DurationTweens, AFillCountdownReadsElapsedTimeExactlyToItsEnd) {
  // The revive offer's countdown: 5 s of fill, the text is 5 minus the whole elapsed seconds.
  SceneObject& panel = Make("Offer");
  UiImage& bar = Make("Bar", &panel).AddComponent<UiImage>();
  std::vector<int> shown;
  bool closed = false;
  TweenHandle t = tweens.Fill(bar, 0, 5);
  t.OnUpdate([&](float) {
     const int left = 5 - static_cast<int>(t.elapsed());
     if (shown.empty() || shown.back() != left) shown.push_back(left);
   }).OnComplete([&] {
    EXPECT_FLOAT_EQ(t.elapsed(), 5);  // still alive in its completion
    closed = true;
  });
  panel.SetActive(false);  // a hidden panel's countdown still runs
  StepSeconds(2.5);
  EXPECT_NEAR(t.elapsed(), 2.5f, 1e-4f);
  EXPECT_GT(bar.fillAmount(), 0.0f);
  StepSeconds(2.5);
  EXPECT_TRUE(closed);
  EXPECT_EQ(bar.fillAmount(), 0.0f);
  EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(t.elapsed(), 0.0f);  // an ended tween reads 0
}

TEST_F(DurationTweens, ALoopedDurationTweenCountsElapsedOverItsPasses) {
  SceneObject& o = Make("o");
  int completions = 0;
  TweenHandle t = tweens.MoveLocalX(o, 1, 0.5f);
  t.SetEase(Ease::Linear).SetLoop(LoopMode::PingPong, 3).OnComplete([&] { ++completions; });
  StepSeconds(0.75);  // second pass, half way back
  EXPECT_NEAR(o.transform().localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(t.elapsed(), 0.75f, 1e-4f);
  float last = 0;
  t.OnUpdate([&](float) { last = t.elapsed(); });
  StepSeconds(0.75);  // third pass ends on the end value
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(last, 1.5f);
  EXPECT_EQ(o.transform().localPosition().x, 1.0f);
}

// Runs a piece of code once, from its first frame tick.
struct OnceInFrame : Behaviour {
  std::function<void()> work;
  void OnFrame() override {
    if (!work) return;
    auto w = std::move(work);
    work = nullptr;
    w();
  }
};

TEST_F(DurationTweens, ATweenStartedInAFrameTickSetsOffFromThatFramesTime) {
  SceneObject& o = Make("o");
  int completions = 0;
  double startedAt = -1, completedAt = -1;
  o.AddComponent<OnceInFrame>().work = [&] {
    startedAt = now();
    tweens.MoveLocalX(o, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
      ++completions;
      completedAt = now();
    });
  };
  Frames();  // the first tick starts it; the tween pass later in that frame leaves it be
  ASSERT_GT(startedAt, 0);
  EXPECT_EQ(o.transform().localPosition().x, 0.0f);
  Frames(29);  // 0.5 s after the start less a frame
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(o.transform().localPosition().x, 29.0f / 30, 1e-4f);
  Frames();
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(completedAt - startedAt, 0.5, 1e-6);
}

TEST_F(DurationTweens, ZeroAndNegativeDurationsLandAtOnceInTheNextPass) {
  SceneObject& o = Make("o");
  int completions = 0;
  tweens.MoveLocalX(o, 3, 0).OnComplete([&] { ++completions; });
  tweens.ScaleY(o, 0, -1).OnComplete([&] { ++completions; });
  EXPECT_EQ(o.transform().localPosition().x, 0.0f);  // not during the call
  Frames();
  EXPECT_EQ(o.transform().localPosition().x, 3.0f);
  EXPECT_EQ(o.transform().localScale().y, 0.0f);
  EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace slap::testing
