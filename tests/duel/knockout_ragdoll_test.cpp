// In "Main" the knocked-out fighter goes limp at the killing slap and flies as a ragdoll; the
// reward slap gets the player up again, and the next match starts with everyone animated.
#include <gtest/gtest.h>

#include <vector>

#include "duel/duel_fixture.h"
#include "physics/RigidBody.h"
#include "tools/RagdollToggle.h"

namespace slap::testing {
namespace {

class KnockoutTest : public DuelFixture {
 protected:
  // Every body of the fighter simulated (true) or every one animated (false); fails otherwise.
  static ::testing::AssertionResult Limp(const SceneObject& fighter, bool limp) {
    std::vector<RigidBody*> bodies;
    fighter.GetComponentsInChildren(bodies);
    if (bodies.size() != 11) return ::testing::AssertionFailure() << bodies.size() << " bodies";
    for (RigidBody* b : bodies) {
      if (b->isKinematic() == limp || b->detectCollisions() != limp) {
        return ::testing::AssertionFailure()
               << b->name() << " is not " << (limp ? "limp" : "animated");
      }
    }
    const bool animated = fighter.GetComponent<Animator>()->enabled();
    if (animated == limp) return ::testing::AssertionFailure() << "animator " << animated;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(KnockoutTest, KillingSlapSendsTheOpponentFlyingWhileRootsMoveAsBefore) {
  StartDuel({{keys::SlapPowerBooster, 100000}});
  SceneObject& opponent = enemy().object();
  EXPECT_TRUE(Limp(opponent, false));
  EXPECT_TRUE(Limp(player().object(), false));
  ASSERT_GE(PlayerSlapLands(100), 0);
  ASSERT_EQ(LinesStartingWith("PlayerWin"), 1u);
  Frames(6);  // into the fall
  EXPECT_TRUE(Limp(opponent, true));
  EXPECT_TRUE(Limp(player().object(), false));
  const Vec3 hips = opponent.transform().Find("Hips")->position();
  Run(0.5);
  EXPECT_GT(glm::length(opponent.transform().Find("Hips")->position() - hips), 0.2f);
  Run(3);
  // The root is the duel's: it slides back exactly as it always did.
  const Vec3 root = opponent.transform().localPosition();
  EXPECT_FLOAT_EQ(root.x, 1.37f);
  EXPECT_FLOAT_EQ(root.z, 0.228f);
  EXPECT_LT(opponent.transform().Find("Hips")->position().y, 0.5f);  // down on the mat
  EXPECT_FALSE(log->Contains("Missing object"));

  engine.LoadSceneNow("Main");
  Frames(1);
  Click("BtnTabToPlay");
  Run(3.1);
  EXPECT_TRUE(Limp(enemy().object(), false));
  EXPECT_TRUE(Limp(player().object(), false));
}

TEST_F(KnockoutTest, PlayerKnockedOutGetsUpForTheRewardSlap) {
  StartDuel({{keys::Level, 500}, {keys::setter, 1}});
  ASSERT_GE(PlayerSlapLands(1), 0);
  ASSERT_GE(FramesUntilLog("EnemyWin", 8), 0);
  ASSERT_EQ(LinesStartingWith("EnemyWinelse"), 0u);
  Frames(6);
  EXPECT_TRUE(Limp(player().object(), true));
  Run(2);
  // What the reward slap's completion does first.
  player().ResetAnimations();
  Frames(1);
  EXPECT_TRUE(Limp(player().object(), false));
  EXPECT_EQ(playerAnim().currentState(0), "Idle");
  EXPECT_FALSE(player().object().Require<RagdollToggle>().ragDollActivated);
}

}  // namespace
}  // namespace slap::testing
