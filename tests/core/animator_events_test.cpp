// Clip events of the Animator: the named operation on the model's behaviours at the event's time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "animator_fixture.h"
#include "support/Names.h"

namespace slap::animtest {
namespace {

// One layer: a looping "Idle" and a one-shot "Slap" entered on the "Slap" trigger.
AnimatorController Controller(std::shared_ptr<AnimationClip> idle,
                              std::shared_ptr<AnimationClip> slap = Clip("SlapClip", 1, false),
                              std::string slapNext = "") {
  AnimatorLayer base;
  base.defaultState = "Idle";
  base.states = {{"Idle", std::move(idle)}, {"Slap", std::move(slap), 1.0f, std::move(slapNext)}};
  base.transitions = {{"", "Slap", "Slap"}};
  AnimatorController c;
  c.layers = {base};
  return c;
}

TEST_F(AnimatorTest, LoopingClipCallsItsEventOncePerPassAtItsTime) {
  // 0.26 s = 15.6 frames: reached in frame 16, and in frame 46 on the second pass.
  Build(Controller(Clip("IdleClip", 0.5f, true, {}, {{0.26f, "OnSlapHit"}})));
  Frames(60);
  EXPECT_EQ(recorder->Frames("OnSlapHit"), (std::vector<uint64_t>{16, 46}));
}

struct StepCase {
  std::vector<double> deltas;
  size_t calls;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "steps";
  for (double d : c.deltas) *os << " " << d;
}

class EventStepTest : public AnimatorTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EventStepTest, FrameThatStepsOverAnEventStillCallsItOncePerPass) {
  Build(Controller(Clip("IdleClip", 0.5f, true, {}, {{0.26f, "OnSlapHit"}})));
  for (double d : GetParam().deltas) engine.Step(d);
  EXPECT_EQ(recorder->Count("OnSlapHit"), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Animator, EventStepTest,
                         ::testing::Values(StepCase{{0.2}, 0},       // not there yet
                                           StepCase{{0.4}, 1},       // over 0.26
                                           StepCase{{0.4, 0.4}, 2},  // over 0.26, then 0.76
                                           StepCase{{1.2}, 2},       // two passes, not a third
                                           StepCase{{1.3}, 3}),      // and 1.26
                         slap::testing::PrintedName());

struct EndCase {
  const char* name;
  std::string next;
  std::string stateAfter;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EventAtEndTest : public AnimatorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EventAtEndTest, EventAtTheClipLengthFiresExactlyAtTheEnd) {
  const EndCase& c = GetParam();
  Build(Controller(Clip("IdleClip", 1, true),
                   Clip("SlapClip", 0.51f, false, {}, {{0.51f, "OnSlapHit"}}), c.next));
  animator->SetTrigger("Slap");
  Frames(30);  // 0.5 s
  EXPECT_EQ(recorder->Count("OnSlapHit"), 0u);
  Frames();  // the clip ends inside this frame
  ASSERT_EQ(recorder->Count("OnSlapHit"), 1u);
  EXPECT_EQ(recorder->calls[0].frame, 31u);
  EXPECT_EQ(recorder->calls[0].state, "Slap");  // still the clip's own state when it calls
  EXPECT_EQ(animator->currentState(0), c.stateAfter);
  Frames(60);
  EXPECT_EQ(recorder->Count("OnSlapHit"), 1u);  // a held last frame calls nothing more
  // Playing it again is another pass.
  animator->SetTrigger("Slap");
  Frames(40);
  EXPECT_EQ(recorder->Count("OnSlapHit"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Animator, EventAtEndTest,
                         ::testing::Values(EndCase{"FollowUp", "Idle", "Idle"},
                                           EndCase{"Hold", "", "Slap"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SwitchedOffTest : public AnimatorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchedOffTest, SwitchedOffAnimatorHoldsItsPoseAndCallsNothing) {
  const bool wholeObject = GetParam();
  Build(Controller(Clip("IdleClip", 1, true),
                   Clip("SlapClip", 1, false, {Euler("Arm", {{0, {0, 0, 0}}, {1, {0, 60, 0}}})},
                        {{0.3f, "Swing"}})));
  animator->SetTrigger("Slap");
  Frames(10);
  const float held = arm->transform().localEulerAngles().y;
  const float clipTime = animator->clipTime(0);
  EXPECT_NEAR(held, 10, 1e-3);

  if (wholeObject) {
    root->SetActive(false);
  } else {
    animator->SetEnabled(false);
  }
  Frames(30);
  EXPECT_EQ(recorder->Count("Swing"), 0u);
  EXPECT_EQ(animator->clipTime(0), clipTime);
  EXPECT_EQ(arm->transform().localEulerAngles().y, held);

  if (wholeObject) {
    root->SetActive(true);
  } else {
    animator->SetEnabled(true);
  }
  Frames(7);  // picks up where it stopped: 0.283 s in, the event at 0.3 s still ahead
  EXPECT_EQ(recorder->Count("Swing"), 0u);
  Frames(2);
  EXPECT_EQ(recorder->Count("Swing"), 1u);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 19, 1e-3);  // 19 frames of play in all
}

INSTANTIATE_TEST_SUITE_P(Animator, SwitchedOffTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "ObjectOff" : "AnimatorOff");
                         });

TEST_F(AnimatorTest, EventThatSwitchesTheAnimatorOffStopsTheRestOfItsFrame) {
  Build(Controller(Clip("IdleClip", 1, true, {}, {{0.1f, "OnSlapHit"}, {0.2f, "Swing"}})));
  recorder->disableAnimatorOnHit = true;
  engine.Step(0.3);  // one frame over both events
  EXPECT_EQ(recorder->Count("OnSlapHit"), 1u);
  EXPECT_EQ(recorder->Count("Swing"), 0u);
  EXPECT_NEAR(animator->clipTime(0), 0.1f, 1e-6);

  recorder->disableAnimatorOnHit = false;
  animator->SetEnabled(true);
  engine.Step(0.15);  // the rest: Swing, but OnSlapHit is not called twice in one pass
  EXPECT_EQ(recorder->Count("OnSlapHit"), 1u);
  EXPECT_EQ(recorder->Count("Swing"), 1u);
}

TEST_F(AnimatorTest, MissingObjectInAnEventIsLoggedAndPlayGoesOn) {
  Build(Controller(Clip("IdleClip", 1, true, {Euler("Arm", {{0, {0, 0, 0}}, {1, {0, 90, 0}}})},
                        {{0.11f, "Boom"}, {0.21f, "Swing"}})));
  Frames(7);  // 0.1167 s: Boom in frame 7
  EXPECT_EQ(recorder->Frames("Boom"), (std::vector<uint64_t>{7}));
  EXPECT_EQ(recorder->Count("after Boom"), 0u);
  EXPECT_EQ(log->Count("Missing object: scene object \"Nowhere\" (Animator event \"Boom\" on "
                       "\"Fighter\" stopped)"),
            1u);
  const float before = arm->transform().localEulerAngles().y;
  Frames();
  EXPECT_GT(arm->transform().localEulerAngles().y, before);  // the next frame plays normally
  Frames(5);
  EXPECT_EQ(recorder->Frames("Swing"), (std::vector<uint64_t>{13}));

  // Both in one frame: the fault stops Boom only, Swing still runs.
  engine.Step(1.0);
  EXPECT_EQ(recorder->Count("Boom"), 2u);
  EXPECT_EQ(recorder->Count("Swing"), 2u);
}

TEST_F(AnimatorTest, EventNamingAnUnknownOperationIsLoggedOncePerPass) {
  Build(Controller(Clip("IdleClip", 0.5f, true, {}, {{0.1f, "Nope"}})));
  Frames(60);
  EXPECT_EQ(log->Count("Operation \"Nope\" not found on \"Fighter\""), 2u);
}

TEST_F(AnimatorTest, EventReachesEveryBehaviourOfTheModelButNotItsBones) {
  Build(Controller(Clip("IdleClip", 0.5f, true, {}, {{0.1f, "OnSlapHit"}})));
  HitRecorder& second = root->AddComponent<HitRecorder>();
  HitRecorder& onBone = arm->AddComponent<HitRecorder>();
  Frames(10);
  EXPECT_EQ(recorder->Count("OnSlapHit"), 1u);
  EXPECT_EQ(second.Count("OnSlapHit"), 1u);
  EXPECT_EQ(onBone.Count("OnSlapHit"), 0u);
}

}  // namespace
}  // namespace slap::animtest
