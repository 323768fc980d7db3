// The physics world on a tiny scene: bodies falling onto a floor, kinematic and switched-off
// bodies, forces, drag, contacts, frozen time, and objects leaving the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/engine_fixture.h"
#include "physics/Colliders.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace slap::testing {
namespace {

// Appends one line per contact report to a vector that several instances can share, so the order
// of reports across objects can be compared. `out` must be set before the first contact, because
// OnContact dereferences it unchecked.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  void OnContact(const Contact& c) override {
    out->push_back(name() + " touched " + c.other->name());
    lastNormal = c.normal;
  }
  // Overwritten by each report, and seen from this object: a box lying on the floor gets +Y, the
  // floor under it gets -Y.
  Vec3 lastNormal{0, 0, 0};
};

class PhysicsTest : public EngineTest {
 protected:
  // A 20 x 20 floor whose top is at y = 0, and a unit box body at `at`.
  RigidBody& Scene(Vec3 at) {
    Load([&](Engine& e) {
      SceneObject& floor = e.CreateObject("Floor");
      floor.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
      floor.transform().SetLocalScale(Vec3(20, 1, 20));
      floor.AddComponent<BoxCollider>();
      SceneObject& box = e.CreateObject("Box");
      box.transform().SetLocalPosition(at);
      box.AddComponent<BoxCollider>();
      box.AddComponent<RigidBody>();
    });
    return Object("Box").Require<RigidBody>();
  }
  float BoxY() { return Object("Box").transform().position().y; }
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
};

TEST_F(PhysicsTest, BodyFallsUnderGravityAndComesToRestOnTheFloor) {
  RigidBody& body = Scene(Vec3(0, 3, 0));
  Frames(30);  // half a second: still falling, and faster and faster
  // Free fall from 3 for half a second ends at 3 - 0.5 * 9.81 * 0.25 = 1.77; the extra 0.1 leaves
  // room for the stepwise integration.
  EXPECT_LT(BoxY(), 3 - 0.5f * 9.81f * 0.25f + 0.1f);
  // The ideal speed after that time is about -4.9, so -4 also has some slack.
  EXPECT_LT(body.velocity().y, -4.0f);
  Frames(240);
  // The unit box rests with its centre half its height above the floor's top.
  EXPECT_NEAR(BoxY(), 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05f);
  Frames(180);
  EXPECT_TRUE(body.IsSleeping());
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheSimulation) {
  RigidBody& body = Scene(Vec3(0, 3, 0));
  Frames(20);
  const Vec3 at = Object("Box").transform().position();
  const Vec3 v = body.velocity();
  engine.time().timeScale = 0;
  // The frames still run, but no physics step may happen in them, so position and velocity are
  // compared exactly rather than within a tolerance.
  Frames(60);
  EXPECT_EQ(Object("Box").transform().position(), at);
  EXPECT_EQ(body.velocity(), v);
  engine.time().timeScale = 1;
  Frames(5);
  EXPECT_LT(BoxY(), at.y);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsObjectAndIgnoresGravity) {
  RigidBody& body = Scene(Vec3(0, 3, 0));
  body.SetKinematic(true);
  Frames(30);
  // A falling body would be near 1.77 by now.
  EXPECT_FLOAT_EQ(BoxY(), 3);
  Object("Box").transform().SetLocalPosition(Vec3(2, 1, 0));
  Frames(1);
  RaycastHit hit;
  // The ray comes straight down at x = 2, where the box was just put. Its top is at 1 + 0.5 = 1.5;
  // had the body stayed at x = 0, the ray would reach the floor at y = 0 instead.
  ASSERT_TRUE(world().Raycast({Vec3(2, 5, 0), Vec3(0, -1, 0)}, 10, hit));
  EXPECT_EQ(hit.object, &Object("Box"));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, BodyWithoutCollisionDetectionFallsThroughAndIsNotHit) {
  RigidBody& body = Scene(Vec3(0, 1, 0));
  body.SetDetectCollisions(false);
  RaycastHit hit;
  // The box spans y = 0.5 to 1.5 on the ray's way, so getting the floor shows that the ray passed
  // through it.
  ASSERT_TRUE(world().Raycast({Vec3(0, 5, 0), Vec3(0, -1, 0)}, 10, hit));
  EXPECT_EQ(hit.object, &Object("Floor"));
  Frames(60);
  // A box stopped by the floor would stay at 0.5; below -1 it has left the floor's underside
  // behind as well.
  EXPECT_LT(BoxY(), -1);
}

TEST_F(PhysicsTest, ForcesActForOneStepAndAddUp) {
  RigidBody& body = Scene(Vec3(0, 5, 0));
  body.useGravity = false;
  body.mass = 2;
  // Called once both fields are set; the speeds expected below rely on the mass of 2 and on no
  // gravity.
  body.Refresh();
  Frames(1);
  body.AddForce(Vec3(100, 0, 0));
  body.AddForce(Vec3(100, 0, 0));
  EXPECT_EQ(body.pendingForce(), Vec3(200, 0, 0));
  engine.Step(0.02);  // exactly one physics step
  // Force * step / mass: 200 * 0.02 / 2 = 2. One push alone would give 1.
  EXPECT_NEAR(body.velocity().x, 200 * 0.02f / 2, 1e-3f);
  EXPECT_EQ(body.pendingForce(), Vec3(0));
  engine.Step(0.02);
  // Had the force stayed pending, this second step would have raised the speed to 4.
  EXPECT_NEAR(body.velocity().x, 2, 1e-3f);  // no force left: the speed stays
  // Off the centre the same push also turns the body.
  body.AddForceAtPosition(Vec3(0, 0, 100), Object("Box").transform().position() + Vec3(0.5f, 0, 0));
  engine.Step(0.02);
  // 100 * 0.02 / 2 = 1 along Z, the same as for a central push. The arm of 0.5 along X adds a turn
  // about Y, of which only the size is checked.
  EXPECT_NEAR(body.velocity().z, 1, 1e-3f);
  EXPECT_GT(glm::length(body.angularVelocity()), 0.1f);
}

TEST_F(PhysicsTest, DragTakesItsShareOfTheVelocityEveryStep) {
  RigidBody& body = Scene(Vec3(0, 5, 0));
  body.useGravity = false;
  body.Refresh();
  body.SetDrag(1);
  body.SetVelocity(Vec3(10, 0, 0));
  for (int i = 0; i < 50; ++i) engine.Step(0.02);
  // With drag 1 a step of 0.02 s keeps 1 - 1 * 0.02 = 0.98 of the speed, so 50 steps leave about
  // 3.64 of the 10.
  EXPECT_NEAR(body.velocity().x, 10 * std::pow(0.98f, 50.0f), 0.05f);
  EXPECT_FLOAT_EQ(body.drag(), 1);
}

TEST_F(PhysicsTest, ObjectMovedByHandTeleportsItsSimulatedBody) {
  // Starts at its resting height, so no fall mixes with the move.
  Scene(Vec3(0, 0.5f, 0));
  Frames(10);
  Object("Box").transform().SetLocalPosition(Vec3(4, 0.5f, 0));
  Frames(10);
  // If the simulated pose won over the one written by hand, x would be back at 0.
  EXPECT_NEAR(Object("Box").transform().position().x, 4, 1e-3f);
}

TEST_F(PhysicsTest, ContactIsReportedOnceToBothObjectsWhenItBegins) {
  std::vector<std::string> contacts;
  Scene(Vec3(0, 1.5f, 0));
  // Both logs are attached before any frame runs, so the first touch cannot be missed.
  for (const char* n : {"Box", "Floor"}) Object(n).AddComponent<ContactLog>().out = &contacts;
  // The box has 1 unit to fall, which takes about half a second. It lies on the floor for the rest
  // of the 2 s, and that lasting contact must add no more lines.
  Frames(120);
  // In the order the objects entered the world.
  EXPECT_EQ(contacts, (std::vector<std::string>{"Floor touched Box", "Box touched Floor"}));
  EXPECT_NEAR(Object("Box").Require<ContactLog>().lastNormal.y, 1, 1e-3f);
  EXPECT_NEAR(Object("Floor").Require<ContactLog>().lastNormal.y, -1, 1e-3f);
}

TEST_F(PhysicsTest, SwitchedOffAndDestroyedObjectsLeaveTheWorld) {
  Scene(Vec3(0, 3, 0));
  Frames(1);
  // The floor counts too, although it has a collider and no RigidBody.
  EXPECT_EQ(world().bodyCount(), 2u);
  Object("Box").SetActive(false);
  Frames(1);
  EXPECT_EQ(world().bodyCount(), 1u);
  Object("Box").SetActive(true);
  Frames(1);
  EXPECT_EQ(world().bodyCount(), 2u);
  // Switching off the collider alone is enough to take the body out, even with its RigidBody still
  // there.
  Object("Box").Require<BoxCollider>().SetEnabled(false);
  Frames(1);
  EXPECT_EQ(world().bodyCount(), 1u);
  engine.Destroy(Object("Floor"));
  Frames(1);
  // The box is still out because of its disabled collider, so losing the floor empties the world.
  EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(PhysicsTest, CapsuleAndSphereRestAtTheirSize) {
  Load([](Engine& e) {
    SceneObject& floor = e.CreateObject("Floor");
    floor.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
    floor.transform().SetLocalScale(Vec3(20, 1, 20));
    floor.AddComponent<BoxCollider>();
    SceneObject& ball = e.CreateObject("Ball");
    ball.transform().SetLocalPosition(Vec3(-3, 2, 0));
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<RigidBody>();
    // Lying along X, its centre off the object's origin.
    SceneObject& pill = e.CreateObject("Pill");
    pill.transform().SetLocalPosition(Vec3(3, 2, 0));
    auto& cap = pill.AddComponent<CapsuleCollider>();
    cap.radius = 0.2f;
    cap.height = 1.4f;
    cap.direction = 0;
    cap.center = Vec3(0, 0.3f, 0);
    pill.AddComponent<RigidBody>();
  });
  Frames(240);
  EXPECT_NEAR(Object("Ball").transform().position().y, 0.25f, 0.02f);
  // The capsule's axis rests one radius, 0.2, above the floor. The object's origin is 0.3 below
  // that axis, so it ends at -0.1, under the floor's top.
  EXPECT_NEAR(Object("Pill").transform().position().y, 0.2f - 0.3f, 0.02f);
}

}  // namespace
}  // namespace slap::testing
