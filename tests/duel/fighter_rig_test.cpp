// The fighters' rig and animation controller on their own, in a tiny scene: every duel trigger
// answered, the slap clips calling OnSlapHit when the hand lands, and triggers fired together
// playing in a sensible order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "core/Operations.h"
#include "scenes/FighterRig.h"

namespace slap {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class HitProbe : public Behaviour {
 public:
  std::vector<double> hits;
  void OnSlapHit() { hits.push_back(engine().time().time); }
  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<HitProbe> kOps[] = {{"OnSlapHit", &HitProbe::OnSlapHit}};
    return InvokeFromTable(*this, kOps, op, a);
  }
};

class FighterRig : public ::testing::Test {
 protected:
  FighterRig() {
    log = std::make_shared<CaptureSink>();
    engine.log().AddSink(log);
    Engine::Scope scope(engine);
    SceneObject& root = BuildFighterRig(engine, "Fighter", nullptr, FighterLook{}, true);
    probe = &root.AddComponent<HitProbe>();
    anim = &root.Require<Animator>();
    fighter = &root;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  // Frames until the state changes, at most `max`; the new state.
  std::string NextState(int max = 300) {
    const std::string from = anim->currentState(0);
    for (int i = 0; i < max; ++i) {
      Frames(1);
      if (anim->currentState(0) != from) return anim->currentState(0);
    }
    return from;
  }

  Engine engine;
  std::shared_ptr<CaptureSink> log;
  SceneObject* fighter = nullptr;
  HitProbe* probe = nullptr;
  Animator* anim = nullptr;
};

TEST_F(FighterRig, AnswersEveryTriggerOfTheDuel) {
  std::vector<std::string> duel = {"SlapReady", "GetSlap", "Sad", "Die", "Idle", "RewardedSlap"};
  for (int n = 1; n <= 6; ++n) duel.push_back("Slap" + std::to_string(n));
  for (int n = 1; n <= 18; ++n) duel.push_back("Reaction" + std::to_string(n));
  for (int n = 1; n <= 3; ++n) duel.push_back("Victory" + std::to_string(n));
  Frames(1);
  for (const std::string& t : duel) {
    anim->SetTrigger(t);
    EXPECT_TRUE(anim->IsTriggerSet(t)) << t;
    anim->ResetTrigger(t);
  }
  EXPECT_FALSE(log->Contains("not found"));
  EXPECT_FALSE(log->Contains("unknown"));
  EXPECT_FALSE(log->Contains("finds no child"));
  EXPECT_EQ(FighterTriggers().size(), duel.size());
}

TEST_F(FighterRig, EverySlapCallsOnSlapHitOnceAtItsContactFrame) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    anim->SetTrigger("Idle");
    Frames(2);
    anim->SetTrigger("SlapReady");
    Frames(2);
    ASSERT_EQ(anim->currentState(0), "SlapReady");
    probe->hits.clear();
    anim->SetTrigger("Slap" + std::to_string(n));
    const double fired = engine.time().time;
    Frames(150);
    ASSERT_EQ(probe->hits.size(), 1u);
    // The clip starts in the next frame's animator pass.
    EXPECT_NEAR(probe->hits[0] - fired, SlapContactTime(n), kFrame + 1e-6);
    EXPECT_GT(SlapContactTime(n), 0.3f);
  }
}

TEST_F(FighterRig, SlapHandMeetsTheOpponentsCheekWhenItLands) {
  // An opponent braced for the slap, 1.37 m ahead and facing back, as the duel places them.
  SceneObject& target = BuildFighterRig(engine, "Target", nullptr, FighterLook{}, true);
  target.transform().SetLocalPosition(Vec3(0, 0, 1.37f));
  target.transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  target.Require<Animator>().SetTrigger("GetSlap");
  const Transform& head =
      *target.transform().Find("Hips")->Find("Spine")->Find("Head")->Find("Mesh");
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    anim->SetTrigger("Idle");
    Frames(2);
    const bool left = n == 2 || n == 6;
    const Transform* hand =
        fighter->transform().Find("Hips")->Find("Spine")->Find(left ? "ArmL" : "ArmR");
    hand = hand->Find(left ? "ForearmL" : "ForearmR")->Find(left ? "HandL" : "HandR");
    probe->hits.clear();
    anim->SetTrigger("Slap" + std::to_string(n));
    float atHit = -1;
    float closest = 1e9f;
    for (int f = 0; f < 120; ++f) {
      Frames(1);
      const float d = glm::length(hand->position() - head.position());
      closest = std::min(closest, d);
      if (atHit < 0 && !probe->hits.empty()) atHit = d;
    }
    // Within a head's radius and a hand's of the cheek when OnSlapHit is called, and nowhere
    // much closer at any other time: the hand lands on that frame, it does not pass through.
    EXPECT_LT(atHit, 0.25f);
    EXPECT_GT(closest, atHit - 0.05f);
    EXPECT_GT(closest, 0.08f);  // never inside the head
  }
}

TEST_F(FighterRig, SadThenGetSlapWaitForTheSlapToFinish) {
  anim->SetTrigger("SlapReady");
  Frames(2);
  anim->SetTrigger("Slap1");
  Frames(1);
  ASSERT_EQ(anim->currentState(0), "Slap1");
  ASSERT_TRUE(probe->hits.empty());
  while (probe->hits.empty()) Frames(1);
  // What the landing fires: "Sad" and then "GetSlap".
  anim->SetTrigger("Sad");
  anim->SetTrigger("GetSlap");
  Frames(1);
  EXPECT_EQ(anim->currentState(0), "Slap1");  // the follow-through plays out
  EXPECT_EQ(NextState(), "Sad");
  EXPECT_EQ(NextState(), "GetSlap");
  Frames(300);
  EXPECT_EQ(anim->currentState(0), "GetSlap");  // holds the brace, looping
}

TEST_F(FighterRig, ReactionInterruptsThenSlapReadyFollows) {
  anim->SetTrigger("GetSlap");
  Frames(2);
  anim->SetTrigger("Reaction7");
  anim->SetTrigger("SlapReady");
  Frames(1);
  EXPECT_EQ(anim->currentState(0), "Reaction7");
  EXPECT_EQ(NextState(), "SlapReady");
}

TEST_F(FighterRig, DeathHoldsEvenWithAPoliteTriggerPending) {
  anim->SetTrigger("SlapReady");
  Frames(2);
  anim->SetTrigger("Slap3");
  while (probe->hits.empty()) Frames(1);
  anim->SetTrigger("Sad");
  anim->SetTrigger("GetSlap");
  NextState();  // into "Sad", "GetSlap" still pending
  ASSERT_EQ(anim->currentState(0), "Sad");
  anim->SetTrigger("Die");
  Frames(600);
  EXPECT_EQ(anim->currentState(0), "Die");
  // The reward slap gets the fallen fighter up again.
  anim->SetTrigger("Idle");
  Frames(1);
  EXPECT_EQ(anim->currentState(0), "Idle");
}

TEST_F(FighterRig, VictoryWaitsForTheSlapAndHolds) {
  anim->SetTrigger("SlapReady");
  Frames(2);
  anim->SetTrigger("Slap5");
  while (probe->hits.empty()) Frames(1);
  anim->SetTrigger("Victory2");
  Frames(1);
  EXPECT_EQ(anim->currentState(0), "Slap5");
  EXPECT_EQ(NextState(), "Victory2");
  Frames(600);
  EXPECT_EQ(anim->currentState(0), "Victory2");
  anim->SetTrigger("RewardedSlap");
  EXPECT_EQ(NextState(), "RewardedSlap");
  EXPECT_EQ(NextState(), "GetSlap");
}

TEST_F(FighterRig, BuiltFromPrimitives) {
  std::vector<MeshRenderer*> meshes;
  fighter->GetComponentsInChildren(meshes);
  EXPECT_GE(meshes.size(), 12u);
  for (const char* bone : {"Hips", "Spine", "Head", "ArmL", "ForearmL", "HandL", "ArmR", "ForearmR",
                           "HandR", "LegL", "LegR"}) {
    bool found = false;
    std::vector<Transform*> stack{&fighter->transform()};
    while (!stack.empty() && !found) {
      Transform* t = stack.back();
      stack.pop_back();
      if (t->object().name() == bone) {
        found = t->Find("Mesh") && t->Find("Mesh")->object().GetComponent<MeshRenderer>();
      }
      for (Transform* c : t->children()) stack.push_back(c);
    }
    EXPECT_TRUE(found) << bone;
  }
}

}  // namespace
}  // namespace slap
