// The wobble, the pulse and the pendulum: where each starts, where it turns back, how long a pass
// takes, and that a late-attached pulse starts from the scale of that moment.
#include <gtest/gtest.h>

#include "effects/ButtonEffect.h"
#include "effects/Rotstion.h"
#include "effects/ScaleBtnEffect.h"
#include "effects_fixture.h"

namespace slap::testing {
namespace {

// Components are attached while a scene is staged, but they first act in the frame that follows.
// Tests therefore run one frame for the start step and count passes from there, at 60 frames to
// the second.
class IdleEffects : public EffectsFixture {
 protected:
  float Z(std::string_view name) { return Obj(name).transform().eulerAngles().z; }
};

TEST_F(IdleEffects, ButtonEffectWobblesFromFivePastItsAngleToMinusFive) {
  // From z 20: the first turn brings it to 25, a pass covers 30 degrees at 45 deg/s (40 frames).
  Stage([](Engine& e) {
    e.CreateObject("Btn").transform().SetLocalEulerAngles({0, 0, 20});
    e.Require("Btn").AddComponent<ButtonEffect>();
  });
  EXPECT_TRUE(SameAngle(Z("Btn"), 20)) << "turned before its start step";
  Frames(1);  // the start step turns it and sets the tween off
  EXPECT_TRUE(SameAngle(Z("Btn"), 25));
  // 39 frames cover 39 * 45 / 60 = 29.25 degrees, so the button stands near -4.25, outside the 0.1
  // margin around -5. The 40th frame completes the 30 degrees.
  Frames(39);
  EXPECT_FALSE(SameAngle(Z("Btn"), -5, 0.1f)) << "a pass is shorter than 30/45 s";
  Frames(1);
  EXPECT_TRUE(SameAngle(Z("Btn"), -5));
  Frames(20);
  EXPECT_TRUE(SameAngle(Z("Btn"), 10));
  Frames(20);
  EXPECT_TRUE(SameAngle(Z("Btn"), 25));
  // 160 frames are four whole passes of 40. An even number ends where it began, at 25.
  Frames(160);
  EXPECT_TRUE(SameAngle(Z("Btn"), 25)) << "stopped swinging";

  // From z 0: +5 to -5, 10/45 s a pass; after 9 passes (2 s) it stands at -5, after 18 at +5.
  Stage([](Engine& e) { e.CreateObject("Btn").AddComponent<ButtonEffect>(); });
  Frames(1);
  EXPECT_TRUE(SameAngle(Z("Btn"), 5));
  // A pass here lasts 13 1/3 frames, so turns fall between frames and the leftover time has to
  // carry over. Were each pass rounded up to 14 frames, nine would need 126 frames instead of the
  // 120 in 2 s.
  Seconds(2);
  EXPECT_TRUE(SameAngle(Z("Btn"), -5, 0.01f));
  Seconds(2);
  EXPECT_TRUE(SameAngle(Z("Btn"), 5, 0.01f));
}

TEST_F(IdleEffects, ScaleBtnEffectPulsesByATenthOnXAndY) {
  struct Case {
    Vec3 from, to;
  };
  // Two sizes tell a fixed step of 0.1 from a tenth of the size: ten percent would give 2.2 and
  // 0.55 instead of 2.1 and 0.6.
  for (const Case& c : {Case{{2, 2, 1}, {2.1f, 2.1f, 1}}, Case{{0.5f, 0.5f, 1}, {0.6f, 0.6f, 1}}}) {
    SCOPED_TRACE(c.from.x);
    Stage([&](Engine& e) {
      e.CreateObject("Btn").transform().SetLocalScale(c.from);
      e.Require("Btn").AddComponent<ScaleBtnEffect>();
    });
    Frames(1);
    float highest = 0;
    // A pass is 30 frames. The peak lies inside it, so the scale is sampled every frame; the end
    // value alone would not show the overshoot.
    for (int i = 0; i < 30; ++i) {
      Frames();
      highest = std::max(highest, Obj("Btn").transform().localScale().x);
    }
    EXPECT_TRUE(Near(Obj("Btn").transform().localScale(), c.to)) << "end of the first pass";
    EXPECT_GT(highest, c.to.x) << "elastic-out overshoots";
    Seconds(0.5);
    EXPECT_TRUE(Near(Obj("Btn").transform().localScale(), c.from)) << "back after the second";
    Seconds(0.5);
    EXPECT_TRUE(Near(Obj("Btn").transform().localScale(), c.to));
  }
}

TEST_F(IdleEffects, AddScaleBtnPulsesFromTheScaleAtItsOwnStart) {
  Stage([](Engine& e) { e.CreateObject("Btn").transform().SetLocalScale({1, 1, 1}); });
  Call("AddScaleBtn", {std::string("Btn"), 0.5f});
  // This change to 3 is over before the pulse is attached at 0.5 s. A pulse that remembered the
  // scale at the time of the call would end at 1.1 instead of 3.1.
  Call("SetScale", {std::string("Btn"), 3.0f, 3.0f, 0.25f, 0});
  Seconds(0.5);
  ASSERT_NE(Obj("Btn").GetComponent<ScaleBtnEffect>(), nullptr);
  Frames(31);  // its start step in the next frame, then one pass
  EXPECT_TRUE(Near(Obj("Btn").transform().localScale(), {3.1f, 3.1f, 0}));
}

TEST_F(IdleEffects, RotstionSwingsBetweenMinusAndPlusItsValue) {
  struct Case {
    float value, time;
    int framesPerPass;
  };
  for (const Case& c : {Case{30, 0.5f, 30}, Case{12, 1, 60}, Case{0, 0.5f, 30}}) {
    SCOPED_TRACE(c.value);
    Stage([&](Engine& e) {
      auto& r = e.CreateObject("Sign").AddComponent<Rotstion>();
      // Both fields are set before the first frame, in time for the start step to read them.
      r.rotationvalue = c.value;
      r.time = c.time;
    });
    Frames(1);
    // The margin shrinks with the value: 3 degrees for 30, 1.2 for 12 and none for 0.
    EXPECT_TRUE(SameAngle(Z("Sign"), -c.value, c.value / 10)) << "first turn";
    float lo = 0, hi = 0;
    for (int i = 0; i < c.framesPerPass; ++i) {
      Frames();
      lo = std::min(lo, DeltaAngle(0, Z("Sign")));
      hi = std::max(hi, DeltaAngle(0, Z("Sign")));
    }
    EXPECT_TRUE(SameAngle(Z("Sign"), c.value));
    Frames(c.framesPerPass);
    EXPECT_TRUE(SameAngle(Z("Sign"), -c.value));
    // With value 0 both ends of the swing coincide, so the sign must not move in any frame of the
    // pass.
    if (c.value == 0) {
      EXPECT_EQ(lo, 0);
      EXPECT_EQ(hi, 0);
    }
  }
  Rotstion fresh;
  EXPECT_EQ(fresh.rotationvalue, 0);
  EXPECT_EQ(fresh.time, 0.5f);
}

TEST_F(IdleEffects, IdleMotionStandsStillAtTimeScaleZeroAndWhileSwitchedOff) {
  Stage([](Engine& e) {
    e.CreateObject("Btn").AddComponent<ButtonEffect>();
    e.CreateObject("Pulse").AddComponent<ScaleBtnEffect>();
  });
  // Five frames leave both effects in the middle of a pass, where even one further step would show
  // as a change.
  Frames(5);
  const float z = Z("Btn");
  const Vec3 s = Obj("Pulse").transform().localScale();
  engine.time().timeScale = 0;
  Frames(20);
  EXPECT_EQ(Z("Btn"), z);
  EXPECT_TRUE(Near(Obj("Pulse").transform().localScale(), s));
  // Time runs again before the object is switched off, so the stillness that follows comes from
  // SetActive alone.
  engine.time().timeScale = 1;
  SceneObject& pulse = Obj("Pulse");
  pulse.SetActive(false);
  Frames(20);
  EXPECT_TRUE(Near(pulse.transform().localScale(), s));
  pulse.SetActive(true);
  Frames(2);
  EXPECT_FALSE(Near(pulse.transform().localScale(), s));
}

}  // namespace
}  // namespace slap::testing
