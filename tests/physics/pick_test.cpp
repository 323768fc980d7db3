// Pointer picking: the ray from the drawing camera through a canvas point, what it hits, and the
// press and release hooks it drives.
#include "physics/Pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/engine_fixture.h"
#include "physics/Colliders.h"
#include "physics/RigidBody.h"

namespace slap::testing {
namespace {

class PressLog : public Behaviour {
 public:
  std::vector<std::string>* out = nullptr;
  void OnPointerDown() override { out->push_back(name() + " down"); }
  void OnPointerUp() override { out->push_back(name() + " up"); }
};

class PickTest : public EngineTest {
 protected:
  // The camera 10 units behind the origin looking along +Z; a unit box straight ahead at the
  // camera's height and another one up and to the right.
  void SetUp() override {
    Load([&](Engine& e) {
      SceneObject& cam = e.CreateObject("Main Camera");
      cam.transform().SetLocalPosition(Vec3(0, 1, -10));
      cam.AddComponent<Camera>().fieldOfView = 60;
      SceneObject& ahead = e.CreateObject("Ahead");
      ahead.transform().SetLocalPosition(Vec3(0, 1, 0));
      ahead.AddComponent<BoxCollider>();
      ahead.AddComponent<PressLog>().out = &presses;
      SceneObject& side = e.CreateObject("Side");
      side.transform().SetLocalPosition(Vec3(2, 3, 0));
      side.AddComponent<BoxCollider>();
      side.AddComponent<RigidBody>().SetKinematic(true);
      side.AddComponent<PressLog>().out = &presses;
    });
    engine.SetInputBackend(&input);
  }
  // Canvas point of a world point, for this camera (vertical field of view 60, 9:16 canvas).
  static Vec2 CanvasOf(Vec3 world) {
    const Vec3 v = world - Vec3(0, 1, -10);
    const float t = std::tan(glm::radians(30.0f));
    const float nx = v.x / v.z / (t * 1080.0f / 1920.0f);
    const float ny = v.y / v.z / t;
    return {(nx + 1) / 2 * 1080, (1 - ny) / 2 * 1920};
  }

  ScriptedInput input;
  std::vector<std::string> presses;
};

TEST_F(PickTest, RayThroughTheCanvasCentreRunsAlongTheCameraForward) {
  Ray ray;
  ASSERT_TRUE(ScreenPointToRay(engine, Vec2(540, 960), ray));
  EXPECT_EQ(ray.origin, Vec3(0, 1, -10));
  EXPECT_NEAR(ray.direction.z, 1, 1e-6f);
  // The top edge of the canvas is half the field of view up.
  ASSERT_TRUE(ScreenPointToRay(engine, Vec2(540, 0), ray));
  EXPECT_NEAR(glm::degrees(std::atan2(ray.direction.y, ray.direction.z)), 30, 1e-3f);
}

TEST_F(PickTest, PickFindsTheNearestColliderUnderThePoint) {
  struct Case {
    Vec3 aim;
    const char* expected;  // nullptr: nothing there
  };
  const Case cases[] = {{Vec3(0, 1, 0), "Ahead"},
                        {Vec3(0.45f, 1.45f, -0.5f), "Ahead"},
                        {Vec3(2, 3, 0), "Side"},
                        {Vec3(-2, 3, 0), nullptr},
                        {Vec3(0.6f, 1, -0.5f), nullptr}};
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = PickAt(engine, CanvasOf(c.aim), hit);
    EXPECT_EQ(found, c.expected != nullptr) << c.aim.x << "," << c.aim.y;
    if (found && c.expected) {
      EXPECT_EQ(hit.object->name(), c.expected);
      EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
      EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
      EXPECT_NEAR(hit.distance, glm::length(hit.point - Vec3(0, 1, -10)), 1e-3f);
    }
  }
}

TEST_F(PickTest, PickFollowsAnObjectThatMovedSinceTheLastStep) {
  Frames(1);
  Object("Side").transform().SetLocalPosition(Vec3(-2, 3, 0));
  RaycastHit hit;
  ASSERT_TRUE(PickAt(engine, CanvasOf(Vec3(-2, 3, 0)), hit));
  EXPECT_EQ(hit.object->name(), "Side");
}

TEST_F(PickTest, PressGoesToTheObjectUnderThePointerAndTheReleaseToThePressedOne) {
  input.Down(0.05, CanvasOf(Vec3(0, 1, 0)));
  input.Up(0.2, CanvasOf(Vec3(-3, 0, 0)));  // let go over nothing
  input.Down(0.3, CanvasOf(Vec3(-3, 0, 0)));
  input.Up(0.4, CanvasOf(Vec3(2, 3, 0)));  // a release alone is nobody's
  input.Down(0.5, CanvasOf(Vec3(2, 3, 0)));
  input.Up(0.6, CanvasOf(Vec3(2, 3, 0)));
  Frames(45);
  EXPECT_EQ(presses, (std::vector<std::string>{"Ahead down", "Ahead up", "Side down", "Side up"}));
}

TEST_F(PickTest, SwitchedOffObjectsAreNotPicked) {
  Object("Ahead").SetActive(false);
  RaycastHit hit;
  EXPECT_FALSE(PickAt(engine, CanvasOf(Vec3(0, 1, 0)), hit));
  Object("Ahead").SetActive(true);
  EXPECT_TRUE(PickAt(engine, CanvasOf(Vec3(0, 1, 0)), hit));
}

}  // namespace
}  // namespace slap::testing
