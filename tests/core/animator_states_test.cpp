// States, triggers, transitions, layers and time of the Animator, on a tiny fighter rig.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "animator_fixture.h"
#include "support/Names.h"

namespace slap::animtest {
namespace {

// Clip lengths sit between frame ends (0.51 s = 30.6 frames) so the frame a clip ends in does not
// hang on float round-off.
AnimatorController FighterController(bool getSlapAfterClipEnd = false) {
  AnimatorLayer base;
  base.name = "Base";
  base.defaultState = "Idle";
  base.states = {
      {"Idle", Clip("IdleClip", 1.0f, true,
                    {Euler("Arm", {{0, {0, 0, 10}}}), Position("Arm/Hand", {{0, {0, -0.5f, 0}}})})},
      {"Slap1",
       Clip("Slap1", 0.51f, false,
            {Euler("Arm", {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}, {0.51f, {0, 90, 0}}}),
             Position("Arm/Hand", {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}})}),
       1.0f, "Idle"},
      {"Sad",
       Clip("SadClip", 0.31f, false, {Euler("Head", {{0, {0, 0, 0}}, {0.31f, {20, 0, 0}}})})},
      {"GetSlap", Clip("GetSlapClip", 0.4f, true)},
  };
  // GetSlap is listed before Sad: which one plays first must follow the firing order, not this.
  base.transitions = {
      {"", "Slap1", "Slap1"},
      {"", "GetSlap", "GetSlap", getSlapAfterClipEnd},
      {"", "Sad", "Sad"},
  };
  AnimatorController c;
  c.layers = {base};
  return c;
}

TEST_F(AnimatorTest, TriggerPlaysItsClipOnTheBones) {
  Build(FighterController());
  Frames();
  EXPECT_EQ(animator->currentState(0), "Idle");
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 10, 1e-3);
  EXPECT_NEAR(hand->transform().localPosition().y, -0.5f, 1e-6);

  animator->SetTrigger("Slap1");
  EXPECT_TRUE(animator->IsTriggerSet("Slap1"));
  Frames(15);  // 0.25 s into the clip: halfway between its first two keys
  EXPECT_EQ(animator->currentState(0), "Slap1");
  EXPECT_FALSE(animator->IsTriggerSet("Slap1"));
  const Vec3 armEuler = arm->transform().localEulerAngles();
  EXPECT_NEAR(armEuler.y, 45, 1e-3);
  EXPECT_NEAR(AngleGap(armEuler.z, 0), 0, 1e-3);
  EXPECT_NEAR(hand->transform().localPosition().y, 0.5f, 1e-4);
  // "Arm/Hand" is the arm's hand, not the root's child of the same name.
  EXPECT_EQ(decoy->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_NEAR(animator->normalizedTime(0), 0.25f / 0.51f, 1e-4);
  const auto clips = animator->CurrentClips(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name, "Slap1");
}

TEST_F(AnimatorTest, NonLoopingClipEntersItsFollowUpAtTheEnd) {
  Build(FighterController());
  animator->SetTrigger("Slap1");
  const std::vector<std::string> expected{"Slap1@1", "Idle@31"};
  EXPECT_EQ(StatesOver(60), expected);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 10, 1e-3);
  EXPECT_NEAR(hand->transform().localPosition().y, -0.5f, 1e-6);
}

struct OrderCase {
  std::vector<std::string> fire;
  bool getSlapAfterClipEnd;
  std::vector<std::string> states;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  for (const std::string& t : c.fire) *os << t << " ";
  *os << (c.getSlapAfterClipEnd ? "(GetSlap after clip end)" : "(at once)");
}

class TriggerOrderTest : public AnimatorTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TriggerOrderTest, TriggersFiredTogetherPlayOneAfterTheOther) {
  const OrderCase& c = GetParam();
  Build(FighterController(c.getSlapAfterClipEnd));
  for (const std::string& t : c.fire) animator->SetTrigger(t);
  EXPECT_EQ(StatesOver(40), c.states);
  EXPECT_FALSE(animator->IsTriggerSet("Sad"));
  EXPECT_FALSE(animator->IsTriggerSet("GetSlap"));
}

INSTANTIATE_TEST_SUITE_P(
    Animator, TriggerOrderTest,
    ::testing::Values(
        // Both apply at once: one per frame, in firing order.
        OrderCase{{"Sad", "GetSlap"}, false, {"Sad@1", "GetSlap@2"}},
        OrderCase{{"GetSlap", "Sad"}, false, {"GetSlap@1", "Sad@2"}},
        // GetSlap waits for the clip playing when it comes up: Sad plays to its end (frame 19).
        OrderCase{{"Sad", "GetSlap"}, true, {"Sad@1", "GetSlap@19"}},
        // Fired first but not allowed yet (Idle has not ended): Sad goes ahead, GetSlap follows.
        OrderCase{{"GetSlap", "Sad"}, true, {"Sad@1", "GetSlap@19"}}),
    slap::testing::PrintedName());

TEST_F(AnimatorTest, AfterClipEndTransitionWaitsForALoopToFinishItsPass) {
  AnimatorLayer base;
  base.defaultState = "Idle";
  base.states = {{"Idle", Clip("IdleClip", 1.02f, true)}, {"Ready", Clip("ReadyClip", 1, true)}};
  base.transitions = {{"Idle", "Ready", "SlapReady", true}};
  AnimatorController c;
  c.layers = {base};
  Build(c);
  Frames(10);
  animator->SetTrigger("SlapReady");
  Frames(51);  // frame 61: 1.0167 s, the first pass of Idle (1.02 s) is not over
  EXPECT_EQ(animator->currentState(0), "Idle");
  EXPECT_TRUE(animator->IsTriggerSet("SlapReady"));
  Frames();
  EXPECT_EQ(animator->currentState(0), "Ready");
  EXPECT_FALSE(animator->IsTriggerSet("SlapReady"));
}

TEST_F(AnimatorTest, LayerOneReportsItsClipsAndOverridesTheBaseLayer) {
  AnimatorLayer base;
  base.defaultState = "Idle";
  base.states = {{"Idle", Clip("IdleClip", 1, true, {Euler("Head", {{0, {0, 0, 10}}})})}};
  AnimatorLayer face;
  face.name = "Face";
  face.defaultState = "Smile";
  face.states = {{"Smile", Clip("SmileClip", 1, true, {Euler("Head", {{0, {0, 30, 0}}})})},
                 {"Frown", Clip("FrownClip", 1, true)},
                 {"Blink", Clip("BlinkClip", 1, true)}};
  face.transitions = {{"Smile", "Frown", "ToNext"},     {"Frown", "Blink", "ToNext"},
                      {"Blink", "Smile", "ToNext"},     {"Smile", "Blink", "ToPrevious"},
                      {"Frown", "Smile", "ToPrevious"}, {"Blink", "Frown", "ToPrevious"}};
  AnimatorController c;
  c.layers = {base, face};
  Build(c);
  ASSERT_EQ(animator->layerCount(), 2);
  Frames();
  // The face layer comes after the base layer and has the last word on the head.
  EXPECT_NEAR(head->transform().localEulerAngles().y, 30, 1e-3);
  EXPECT_NEAR(AngleGap(head->transform().localEulerAngles().z, 0), 0, 1e-3);

  std::vector<const AnimationClip*> clips;
  auto layerOneClip = [&] {
    animator->CurrentClips(1, clips);
    return clips.size() == 1 ? clips[0]->name : std::string("(none)");
  };
  EXPECT_EQ(layerOneClip(), "SmileClip");
  const std::pair<const char*, const char*> steps[] = {{"ToNext", "FrownClip"},
                                                       {"ToNext", "BlinkClip"},
                                                       {"ToNext", "SmileClip"},
                                                       {"ToPrevious", "BlinkClip"},
                                                       {"ToPrevious", "FrownClip"}};
  for (const auto& [trigger, clip] : steps) {
    animator->SetTrigger(trigger);
    Frames();
    EXPECT_EQ(layerOneClip(), clip) << "after " << trigger;
    EXPECT_EQ(animator->currentState(0), "Idle");
  }
  ASSERT_EQ(animator->CurrentClips(0).size(), 1u);
  EXPECT_EQ(animator->CurrentClips(0)[0]->name, "IdleClip");
  EXPECT_TRUE(animator->CurrentClips(2).empty());
}

TEST_F(AnimatorTest, TriggerTakenOnOneLayerReachesTheOthersInTheSameFrame) {
  AnimatorLayer base;
  base.states = {{"Idle", Clip("IdleClip", 1, true)}, {"Wave", Clip("WaveClip", 1, true)}};
  base.transitions = {{"Idle", "Wave", "Hello"}};
  AnimatorLayer face;
  face.states = {{"Smile", Clip("SmileClip", 1, true)}, {"Grin", Clip("GrinClip", 1, true)}};
  face.transitions = {{"Smile", "Grin", "Hello"}, {"Grin", "Smile", "Hello"}};
  AnimatorController c;
  c.layers = {base, face};
  Build(c);
  animator->SetTrigger("Hello");
  Frames();
  EXPECT_EQ(animator->currentState(0), "Wave");
  EXPECT_EQ(animator->currentState(1), "Grin");
  EXPECT_FALSE(animator->IsTriggerSet("Hello"));  // used up: the face does not flip back
  Frames(3);
  EXPECT_EQ(animator->currentState(1), "Grin");
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesPoseTimeAndTransitions) {
  Build(FighterController());
  animator->SetTrigger("Slap1");
  Frames(10);
  const Vec3 pose = arm->transform().localEulerAngles();
  const float clipTime = animator->clipTime(0);
  ASSERT_GT(clipTime, 0.1f);

  engine.time().timeScale = 0;
  animator->SetTrigger("Sad");
  arm->transform().SetLocalEulerAngles(Vec3(0, 0, 0));  // frozen: nobody writes it back either
  Frames(30);
  EXPECT_EQ(animator->currentState(0), "Slap1");
  EXPECT_EQ(animator->clipTime(0), clipTime);
  EXPECT_TRUE(animator->IsTriggerSet("Sad"));
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 0, 1e-4);

  engine.time().timeScale = 1;
  arm->transform().SetLocalEulerAngles(pose);
  Frames();
  EXPECT_EQ(animator->currentState(0), "Sad");
}

TEST_F(AnimatorTest, UnknownTriggerIsLoggedAndChangesNothing) {
  Build(FighterController());
  Frames();
  animator->SetTrigger("Dance");
  EXPECT_EQ(log->Count("Animator trigger \"Dance\" not found on \"Fighter\""), 1u);
  EXPECT_FALSE(animator->IsTriggerSet("Dance"));
  Frames(5);
  EXPECT_EQ(animator->currentState(0), "Idle");
}

TEST_F(AnimatorTest, ResetTriggerWithdrawsAPendingTrigger) {
  Build(FighterController(true));
  animator->SetTrigger("GetSlap");  // waits for Idle's end
  Frames(5);
  animator->ResetTrigger("GetSlap");
  EXPECT_FALSE(animator->IsTriggerSet("GetSlap"));
  Frames(70);
  EXPECT_EQ(animator->currentState(0), "Idle");
}

TEST_F(AnimatorTest, DestroyedBoneIsLeftAloneAndTheRestPlaysOn) {
  Build(FighterController());
  Frames();
  engine.Destroy(*hand);
  animator->SetTrigger("Slap1");
  Frames(15);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 45, 1e-3);
  EXPECT_EQ(animator->currentState(0), "Slap1");
}

TEST_F(AnimatorTest, MissingBoneIsLoggedOnceWhenTheRigIsBound) {
  AnimatorLayer base;
  base.states = {{"Idle", Clip("IdleClip", 1, true, {Euler("Tail", {{0, {0, 0, 5}}})})},
                 {"Wag", Clip("WagClip", 1, true, {Position("Tail", {{0, {0, 1, 0}}})})}};
  AnimatorController c;
  c.layers = {base};
  Build(c);
  Frames(3);
  EXPECT_EQ(log->Count("Animator on \"Fighter\" finds no child \"Tail\" for clip \"IdleClip\""),
            1u);
  EXPECT_EQ(animator->currentState(0), "Idle");  // first state when no default is named
  // A tail grown later is picked up after a rebind.
  SceneObject& tail = engine.CreateObject("Tail", root);
  animator->Rebind();
  Frames();
  EXPECT_NEAR(tail.transform().localEulerAngles().z, 5, 1e-3);
}

TEST_F(AnimatorTest, AnimatorsOfOneControllerPlayAndComplainEachForItself) {
  AnimatorController c = FighterController();
  c.layers[0].states[1].next = "Nowhere";  // Slap1 follows up with a state there is not
  auto shared = std::make_shared<const AnimatorController>(c);
  Build(AnimatorController{});
  animator->SetController(shared);
  Animator& twin = engine.CreateObject("Twin").AddComponent<Animator>();
  twin.SetController(shared);
  for (const char* owner : {"Fighter", "Twin"}) {
    EXPECT_EQ(log->Count("Animator on \"" + std::string(owner) +
                         "\": state \"Slap1\" follows up with unknown state \"Nowhere\""),
              1u)
        << owner;
  }
  animator->SetTrigger("Sad");
  Frames();
  EXPECT_EQ(animator->currentState(0), "Sad");
  EXPECT_EQ(twin.currentState(0), "Idle");

  // Once nobody plays it, a new controller may be made where it was: it plays as itself.
  AnimatorLayer only;
  only.states = {{"Only", Clip("OnlyClip", 1, true)}};
  AnimatorController other;
  other.layers = {only};
  animator->SetController(nullptr);
  twin.SetController(nullptr);
  shared.reset();
  for (int i = 0; i < 3; ++i) {
    auto made = std::make_shared<const AnimatorController>(other);
    twin.SetController(made);
    EXPECT_EQ(twin.currentState(0), "Only");
  }
}

}  // namespace
}  // namespace slap::animtest
