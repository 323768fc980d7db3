// The ragdoll switch on a small hierarchy: what each operation switches and in which order, the
// kicks, the R key against direct calls, and where the bodies are left.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/NavAgent.h"
#include "core/engine_fixture.h"
#include "physics/Colliders.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "tools/CollisionManager.h"
#include "tools/LocomotionController.h"
#include "tools/RagdollToggle.h"

namespace slap::testing {
namespace {

// Given both to the toggle and to the Random objects in the tests, so a test can draw the same
// kicks again and compare them exactly.
constexpr uint64_t kKickSeed = 99;

// A false leaves that part out of the rig. Without bodies the limbs are still created, but carry
// no collider, RigidBody or CollisionManager.
struct RigOptions {
  bool bodies = true;
  bool animator = true, agent = true, locomotion = true;
};

// Builds a small rig with chosen parts left out, then checks RagdollToggle through what it leaves
// behind: the bodies' kinematic flag, collision detection and pending force, and the enabled flags
// of three components on the root. Build has to come first, as the helpers look objects up by
// name.
class RagdollTest : public EngineTest {
 protected:
  // Root
  //   Upper (body)   Upper/Lower (body)   Plain (no body)   Hidden (body, switched off)
  // on a floor, the root 1 unit above it.
  RagdollToggle& Build(RigOptions opt = {}) {
    Load([opt](Engine& e) {
      SceneObject& floor = e.CreateObject("Floor");
      // One unit thick and centred at -0.5, so the floor's top is at height 0.
      floor.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
      floor.transform().SetLocalScale(Vec3(20, 1, 20));
      floor.AddComponent<BoxCollider>();
      SceneObject& root = e.CreateObject("Root");
      root.transform().SetLocalPosition(Vec3(0, 1, 0));
      auto limb = [&](const char* name, SceneObject& parent, Vec3 at, bool active = true) {
        SceneObject& o = e.CreateObject(name, &parent, active);
        o.transform().SetLocalPosition(at);
        if (opt.bodies) {
          o.AddComponent<BoxCollider>().size = Vec3(0.3f);
          // Heavy, so that a kick lifts it a little instead of out of sight.
          o.AddComponent<RigidBody>().mass = 40;
          o.AddComponent<CollisionManager>();
        }
        return &o;
      };
      SceneObject* upper = limb("Upper", root, Vec3(0, 0.5f, 0));
      limb("Lower", *upper, Vec3(0, -0.6f, 0));
      e.CreateObject("Plain", &root);
      limb("Hidden", root, Vec3(1, 0, 0), false);
      if (opt.animator) root.AddComponent<Animator>();
      if (opt.agent) root.AddComponent<NavAgent>();
      if (opt.locomotion) root.AddComponent<LocomotionController>();
      root.AddComponent<RagdollToggle>().kickSeed = kKickSeed;
    });
    Frames(1);
    return Object("Root").Require<RagdollToggle>();
  }
  RigidBody& Body(const char* name) { return Object(name).Require<RigidBody>(); }
  // Enabled flags of the root's animator, agent and locomotion controller ('-' when absent).
  std::string Switches() {
    std::string s;
    SceneObject& root = Object("Root");
    // The order is fixed as animator, agent, locomotion: "1-0" means animator on, no agent,
    // locomotion off.
    auto flag = [&](const Component* c) { s += c ? (c->enabled() ? '1' : '0') : '-'; };
    flag(root.GetComponent<Animator>());
    flag(root.GetComponent<NavAgent>());
    flag(root.GetComponent<LocomotionController>());
    return s;
  }
  void SetSwitches(bool on) {
    SceneObject& root = Object("Root");
    if (auto* c = root.GetComponent<Animator>()) c->SetEnabled(on);
    if (auto* c = root.GetComponent<NavAgent>()) c->SetEnabled(on);
    if (auto* c = root.GetComponent<LocomotionController>()) c->SetEnabled(on);
  }
};

TEST_F(RagdollTest, StartTakesTheActiveHierarchyRootFirstAndGoesAnimated) {
  RagdollToggle& toggle = Build();
  std::vector<std::string> names;
  for (const auto& r : toggle.rs) names.push_back(r->name());
  // Depth first: Lower, a child of Upper, comes before Plain, Upper's sibling. Plain is listed
  // although it has no body, and Hidden is left out because it is inactive.
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "Upper", "Lower", "Plain"}));
  for (const char* n : {"Upper", "Lower"}) {
    EXPECT_TRUE(Body(n).isKinematic()) << n;
    EXPECT_FALSE(Body(n).detectCollisions()) << n;
  }
  // Switched off at start, so never switched.
  EXPECT_FALSE(Body("Hidden").isKinematic());
  EXPECT_EQ(Switches(), "111");
  EXPECT_FALSE(toggle.ragDollActivated);
}

TEST_F(RagdollTest, EnableSimulatesEveryBodyAndKicksEachOnceAtTheRoot) {
  RagdollToggle& toggle = Build();
  toggle.EnableRagDoll();
  Random expected(kKickSeed);
  const Vec3 root = Object("Root").transform().position();
  // Upper before Lower, as in rs: DrawKick advances the generator, so visiting them the other way
  // round would compare each body with the other's kick. The force is read before any frame runs.
  for (const char* n : {"Upper", "Lower"}) {
    RigidBody& b = Body(n);
    EXPECT_FALSE(b.isKinematic()) << n;
    EXPECT_TRUE(b.detectCollisions()) << n;
    EXPECT_FLOAT_EQ(b.drag(), 1.0f) << n;
    EXPECT_EQ(b.pendingForce(), RagdollToggle::DrawKick(expected)) << n;
  }
  EXPECT_EQ(Body("Hidden").pendingForce(), Vec3(0));
  EXPECT_EQ(Switches(), "000");
  EXPECT_FALSE(toggle.ragDollActivated);  // a direct call leaves the flag alone
  // Pushed at the root, not at its own centre: the lower limb starts turning too.
  Frames(2);
  EXPECT_GT(glm::length(Body("Lower").angularVelocity()), 0.01f);
  EXPECT_GT(Object("Upper").transform().position().y, root.y + 0.5f);
}

TEST_F(RagdollTest, EnableTwiceKicksTwice) {
  RagdollToggle& toggle = Build();
  toggle.EnableRagDoll();
  toggle.EnableRagDoll();
  Random expected(kKickSeed);
  // The draws follow the order of the calls, Upper and Lower for the first, then again for the
  // second, and the forces of both calls add up because no frame runs between them.
  const Vec3 upper1 = RagdollToggle::DrawKick(expected);
  const Vec3 lower1 = RagdollToggle::DrawKick(expected);
  const Vec3 upper2 = RagdollToggle::DrawKick(expected);
  const Vec3 lower2 = RagdollToggle::DrawKick(expected);
  EXPECT_EQ(Body("Upper").pendingForce(), upper1 + upper2);
  EXPECT_EQ(Body("Lower").pendingForce(), lower1 + lower2);
}

TEST_F(RagdollTest, KickIsUpPlusAPointInTheSphereTimesAWholeNumberFrom2000To5999) {
  Random draws(4242), replay(4242);
  int lowest = 1 << 30, highest = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec3 kick = RagdollToggle::DrawKick(draws);
    // Same seed, same order: the point first, then the factor. Swapping these two lines would take
    // different values from the generator and break the equality below.
    const Vec3 point = replay.InsideUnitSphere();
    const int factor = replay.Range(2000, 6000);
    ASSERT_LT(glm::length(point), 1.0f);
    ASSERT_EQ(kick, (Vec3(0, 1, 0) + point) * static_cast<float>(factor));
    lowest = std::min(lowest, factor);
    highest = std::max(highest, factor);
    // The point lies strictly inside the unit sphere, so adding (0, 1, 0) can neither cancel to
    // zero nor reach length 2; with the largest factor the length stays under 2 * 5999 = 11998.
    ASSERT_GT(glm::length(kick), 0.0f);
    ASSERT_LT(glm::length(kick), 2.0f * 5999);
  }
  // Range leaves out its upper end, so 6000 never comes. With 4000 possible values, 20000 draws
  // are five for each on average, and the fixed seed makes the outcome repeatable.
  EXPECT_EQ(lowest, 2000);
  EXPECT_EQ(highest, 5999);
}

TEST_F(RagdollTest, WithoutBodiesOnlyTheThreeComponentsAreSwitched) {
  RagdollToggle& toggle = Build({.bodies = false});
  EXPECT_EQ(toggle.rs.size(), 4u);
  toggle.EnableRagDoll();
  EXPECT_EQ(Switches(), "000");
  toggle.DisableRagDoll();
  EXPECT_EQ(Switches(), "111");
  EXPECT_FALSE(log->Contains("Missing object"));
}

struct MissingCase {
  const char* name;
  RigOptions rig;
  const char* missingType;
  // Read with NoAgent: from "0-0" the animator is switched on, the missing agent stops the call,
  // and locomotion stays off, giving "1-0".
  const char* afterDisable;  // switches after DisableRagDoll from all off
  const char* afterEnable;   // switches after EnableRagDoll from all on
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

class RagdollMissingTest : public RagdollTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(RagdollMissingTest, AMissingComponentStopsTheSwitchThereAfterTheBodies) {
  const MissingCase& c = GetParam();
  RagdollToggle& toggle = Build(c.rig);
  EXPECT_TRUE(log->Contains(std::string("Missing object: ") + c.missingType)) << c.name;
  EXPECT_TRUE(log->Contains("RagdollToggle.OnStart stopped"));
  log->Clear();

  SetSwitches(false);
  // Guard returns false because the missing component ends the call early. Starting from the
  // opposite state shows how far it got before that.
  EXPECT_FALSE(engine.Guard("test", [&] { toggle.DisableRagDoll(); }));
  EXPECT_EQ(Switches(), c.afterDisable);
  SetSwitches(true);
  EXPECT_FALSE(engine.Guard("test", [&] { toggle.EnableRagDoll(); }));
  EXPECT_EQ(Switches(), c.afterEnable);
  // The bodies come before the three components, so they are simulated and kicked even when the
  // switch stops at the first of these.
  EXPECT_FALSE(Body("Upper").isKinematic());
  EXPECT_NE(Body("Lower").pendingForce(), Vec3(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RagdollMissingTest,
    ::testing::Values(
        MissingCase{"NoAnimator", {.animator = false}, "Animator", "-00", "-11"},
        MissingCase{"NoAgent", {.agent = false}, "NavAgent", "1-0", "0-1"},
        MissingCase{"NoLocomotion", {.locomotion = false}, "LocomotionController", "11-", "00-"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

TEST_F(RagdollTest, RKeyTogglesByTheFlagWhileDirectCallsLeaveItAlone) {
  ScriptedInput input;
  engine.SetInputBackend(&input);
  RagdollToggle& toggle = Build();
  // The three presses are due 0.05, 0.2 and 0.4 s after this moment; the runs of 5, 10 and 15
  // frames end at about 0.083, 0.25 and 0.5 s, so each run takes in exactly one press.
  const double t = engine.time().unscaledTime;
  input.KeyPress(t + 0.05, Key::R);
  Frames(5);
  EXPECT_TRUE(toggle.ragDollActivated);
  EXPECT_FALSE(Body("Upper").isKinematic());
  toggle.DisableRagDoll();
  EXPECT_TRUE(Body("Upper").isKinematic());
  EXPECT_TRUE(toggle.ragDollActivated);
  // The flag still says ragdoll, so this press disables (again) instead of enabling.
  input.KeyPress(t + 0.2, Key::R);
  Frames(10);
  EXPECT_FALSE(toggle.ragDollActivated);
  EXPECT_TRUE(Body("Upper").isKinematic());
  EXPECT_EQ(Switches(), "111");
  input.KeyPress(t + 0.4, Key::R);
  Frames(15);
  EXPECT_TRUE(toggle.ragDollActivated);
  EXPECT_FALSE(Body("Upper").isKinematic());
  EXPECT_EQ(Switches(), "000");
}

TEST_F(RagdollTest, DisableLeavesTheBodiesWhereTheSimulationLeftThem) {
  RagdollToggle& toggle = Build();
  const Vec3 start = Object("Upper").transform().position();
  toggle.EnableRagDoll();
  Frames(150);  // up, down and onto the floor
  toggle.DisableRagDoll();
  const Vec3 upper = Object("Upper").transform().position();
  const Vec3 lower = Object("Lower").transform().position();
  EXPECT_GT(glm::length(upper - start), 0.1f);
  EXPECT_LT(upper.y, 0.5f);  // lying on the floor, not back in its place
  Frames(60);
  // Exact equality: kinematic again, the bodies no longer answer to gravity, so sixty more frames
  // must not move them at all.
  EXPECT_EQ(Object("Upper").transform().position(), upper);
  EXPECT_EQ(Object("Lower").transform().position(), lower);
  EXPECT_TRUE(Body("Upper").isKinematic());
}

TEST_F(RagdollTest, EnableRagDollAnswersAClipEventByName) {
  Build();
  // The operation is found by its name and acts at once, with no frame run before the check.
  EXPECT_EQ(SendOperation(Object("Root"), "EnableRagDoll"), 1);
  EXPECT_FALSE(Body("Upper").isKinematic());
  EXPECT_EQ(SendOperation(Object("Root"), "DisableRagDoll"), 1);
  EXPECT_TRUE(Body("Upper").isKinematic());
}

}  // namespace
}  // namespace slap::testing
