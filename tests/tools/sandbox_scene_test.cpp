// The sandbox scene: reached from Main's pre-match row, R ragdolls the player's fighter only,
// space steps the chase camera, a tap on the floor walks the fighter there, BACK returns.
#include <gtest/gtest.h>

#include <vector>

#include "core/Engine.h"
#include "core/NavAgent.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "core/engine_fixture.h"
#include "physics/RigidBody.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"
#include "tools/CameraFollow.h"
#include "tools/RagdollToggle.h"

namespace slap::testing {
namespace {

class SandboxTest : public EngineTest {
 protected:
  void SetUp() override {
    adsim::AdSim::Install(engine);
    RegisterScenes(engine);
    engine.SetInputBackend(&input);
  }
  void Click(const char* name) {
    SceneObject* o = engine.Find(name);
    ASSERT_NE(o, nullptr) << name;
    input.Tap(engine.time().unscaledTime, o->Require<UiRect>().canvasRect().center());
    Frames(3);
  }
  bool Limp(const char* fighter) {
    std::vector<RigidBody*> bodies;
    engine.Require(fighter).GetComponentsInChildren(bodies);
    return !bodies.empty() && !bodies.front()->isKinematic();
  }
  ScriptedInput input;
};

TEST_F(SandboxTest, ReachedFromMainAndBackWithBack) {
  engine.prefs().SetInt("acc", 1);
  engine.LoadSceneNow("Main");
  Frames(2);
  Click("BtnSandbox");
  EXPECT_EQ(engine.sceneName(), "Sandbox");
  Click("BtnBack");
  EXPECT_EQ(engine.sceneName(), "Main");
  EXPECT_FALSE(log->Contains("Missing object"));
}

TEST_F(SandboxTest, RKeyRagdollsThePlayersFighterAndSpaceStepsTheCamera) {
  engine.LoadSceneNow("Sandbox");
  Frames(2);
  CameraFollow& follow = engine.Require("Main Camera").Require<CameraFollow>();
  EXPECT_EQ(&follow.target->root(), &engine.Require("Player"));
  const double t = engine.time().unscaledTime;
  input.KeyPress(t + 0.05, Key::R);
  input.KeyPress(t + 0.1, Key::Space);
  Frames(60);
  EXPECT_TRUE(Limp("Player"));
  EXPECT_FALSE(Limp("Sparring1"));
  EXPECT_FALSE(Limp("Sparring2"));
  EXPECT_EQ(follow.targetId, 1);
  EXPECT_EQ(&follow.target->root(), &engine.Require("Sparring1"));
  input.KeyPress(engine.time().unscaledTime + 0.05, Key::R);
  Frames(5);
  EXPECT_FALSE(Limp("Player"));
  EXPECT_FALSE(log->Contains("Missing object"));
}

TEST_F(SandboxTest, TapOnTheFloorWalksThePlayersFighterThere) {
  engine.LoadSceneNow("Sandbox");
  Frames(2);
  // Below the middle of the screen the floor lies in front of the fighter, which the camera
  // looks at from behind.
  input.Tap(engine.time().unscaledTime, Vec2(700, 1300));
  Frames(3);
  NavAgent& agent = engine.Require("Player").Require<NavAgent>();
  ASSERT_TRUE(agent.hasPath());
  const Vec3 goal = agent.destination();
  EXPECT_NEAR(goal.y, 0, 1e-3f);
  Frames(600);
  const Vec3 at = engine.Require("Player").transform().position();
  EXPECT_LT(glm::length(Vec3(goal.x - at.x, 0, goal.z - at.z)), agent.stoppingDistance + 0.01f);
}

}  // namespace
}  // namespace slap::testing
