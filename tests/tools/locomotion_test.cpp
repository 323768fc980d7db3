// The path-following agent and the locomotion controller: a straight walk over the floor at the
// agent's speed, the character turning to face it, and the animator told when it sets off and
// when it arrives.
#include <gtest/gtest.h>

#include <memory>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/NavAgent.h"
#include "core/engine_fixture.h"
#include "tools/LocomotionController.h"

namespace slap::testing {
namespace {

std::shared_ptr<const AnimatorController> WalkController() {
  auto clip = [](const char* name) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->loop = true;
    return std::shared_ptr<const AnimationClip>(c);
  };
  AnimatorLayer layer;
  layer.name = "Base";
  layer.defaultState = "Idle";
  layer.states = {{"Idle", clip("Idle"), 1, ""}, {"Walk", clip("Walk"), 1, ""}};
  layer.transitions = {{"Idle", "Walk", "Walk", false}, {"Walk", "Idle", "Stop", false}};
  auto c = std::make_shared<AnimatorController>();
  c->layers.push_back(std::move(layer));
  return c;
}

class LocomotionTest : public EngineTest {
 protected:
  void SetUp() override {
    Load([](Engine& e) {
      SceneObject& walker = e.CreateObject("Walker");
      walker.transform().SetLocalPosition(Vec3(0, 0.5f, 0));
      walker.AddComponent<Animator>().SetController(WalkController());
      auto& agent = walker.AddComponent<NavAgent>();
      agent.speed = 2;
      agent.stoppingDistance = 0.1f;
      walker.AddComponent<LocomotionController>();
    });
    Frames(1);
  }
  Transform& T() { return Object("Walker").transform(); }
  NavAgent& Agent() { return Object("Walker").Require<NavAgent>(); }
  const std::string& State() { return Object("Walker").Require<Animator>().currentState(0); }
};

TEST_F(LocomotionTest, WalksStraightAtItsSpeedFacingTheWayAndStopsShort) {
  const Vec3 goal(3, 7, 4);  // the height is not the agent's business: it walks on its floor
  Agent().SetDestination(goal);
  Frames(30);  // half a second at 2 units a second
  const Vec3 at = T().position();
  EXPECT_NEAR(glm::length(Vec3(at.x, 0, at.z)), 1, 1e-3f);
  EXPECT_NEAR(at.x / at.z, 3.0f / 4.0f, 1e-3f);  // on the line to the goal
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  EXPECT_NEAR(T().eulerAngles().y, glm::degrees(std::atan2(3.0f, 4.0f)), 0.5f);
  EXPECT_EQ(State(), "Walk");
  Frames(120);
  EXPECT_NEAR(Agent().remainingDistance(), 0.1f, 1e-3f);
  EXPECT_EQ(Agent().desiredVelocity(), Vec3(0));
  EXPECT_EQ(Agent().velocity(), Vec3(0));
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(Object("Walker").Require<LocomotionController>().walking());
}

TEST_F(LocomotionTest, StandsStillWhileSwitchedOffOrFrozenAndWithoutAPath) {
  Frames(10);
  EXPECT_EQ(T().position(), Vec3(0, 0.5f, 0));
  Agent().SetDestination(Vec3(5, 0, 0));
  Agent().SetEnabled(false);
  Frames(10);
  EXPECT_EQ(T().position(), Vec3(0, 0.5f, 0));
  EXPECT_TRUE(Agent().hasPath());  // kept for when it is switched on again
  Agent().SetEnabled(true);
  engine.time().timeScale = 0;
  Frames(10);
  EXPECT_EQ(T().position(), Vec3(0, 0.5f, 0));
  engine.time().timeScale = 1;
  Frames(15);
  EXPECT_NEAR(T().position().x, 0.5f, 0.04f);
  Agent().ResetPath();
  const Vec3 stopped = T().position();
  Frames(10);
  EXPECT_EQ(T().position(), stopped);
  EXPECT_EQ(State(), "Idle");
}

}  // namespace
}  // namespace slap::testing
