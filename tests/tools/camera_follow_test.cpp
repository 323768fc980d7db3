// The chase camera: where it settles, the short way round, stepping targets, long frames and
// frozen time, as one table of cases on the same small scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/Engine.h"
#include "core/engine_fixture.h"
#include "tools/CameraFollow.h"

namespace slap::testing {
namespace {

// The cases are lambdas in a table, not members, so the using lines make the engine helpers public
// for them. A case calls Build first, then drives frames, keys or targets and reads the camera
// back through Cam, Follow and Heading, which look the object up by name on each call.
class CameraFollowTest : public EngineTest {
 public:
  using EngineTest::engine;
  using EngineTest::Frames;
  using EngineTest::log;
  using EngineTest::Object;

  // Two targets; the camera starts off to one side, high up.
  void Build(int targetCount) {
    Load([this, targetCount](Engine& e) {
      SceneObject& a = e.CreateObject("A");
      a.transform().SetLocalPosition(Vec3(2, 0, 3));
      SceneObject& b = e.CreateObject("B");
      b.transform().SetLocalPosition(Vec3(-4, 1, 8));
      b.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
      SceneObject& cam = e.CreateObject("Main Camera");
      cam.transform().SetLocalPosition(Vec3(7, 9, -5));
      auto& follow = cam.AddComponent<CameraFollow>();
      // A goes in first, so targetId 0 means A and 1 means B in the checks below.
      follow.targets.emplace_back(&a);
      if (targetCount > 1) follow.targets.emplace_back(&b);
    });
    engine.SetInputBackend(&input);
    Frames(1);
  }
  Transform& Cam() { return Object("Main Camera").transform(); }
  CameraFollow& Follow() { return Object("Main Camera").Require<CameraFollow>(); }
  float Heading() { return Cam().eulerAngles().y; }
  // The dot product of two unit vectors is 1 when they point the same way; a tolerance of 1e-4
  // lets the view be off by about 0.8 degrees. The target must not coincide with the camera, or
  // there would be no direction to normalise.
  void ExpectLooksAt(Vec3 target) {
    const Vec3 to = glm::normalize(target - Cam().position());
    EXPECT_NEAR(glm::dot(Cam().forward(), to), 1, 1e-4f);
    EXPECT_NEAR(Cam().right().y, 0, 1e-4f);  // no roll: the world's up is the camera's up
  }
  void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }

  ScriptedInput input;
};

struct FollowCase {
  const char* name;
  std::function<void(CameraFollowTest&)> run;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraFollowCases : public CameraFollowTest,
                          public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowCases, Behaves) {
  GetParam().run(*this);
}

const FollowCase kCases[] = {
    {"SettlesBehindAndAboveAStillTarget",
     [](CameraFollowTest& t) {
       t.Build(2);
       EXPECT_EQ(t.Follow().target.get(), &t.Object("A"));
       t.Frames(600);
       // A is not turned, so it faces +Z, and the camera settles 10 behind and 5 above it, at (2,
       // 5, -7).
       t.ExpectNear(t.Cam().position(), Vec3(2, 0, 3) + Vec3(0, 5, -10));
       t.ExpectLooksAt(Vec3(2, 0, 3));
     }},
    {"TurnsTheShortWayFrom350To10",
     [](CameraFollowTest& t) {
       t.Build(1);
       Transform& a = t.Object("A").transform();
       a.SetLocalEulerAngles(Vec3(0, 350, 0));
       t.Frames(600);
       EXPECT_NEAR(DeltaAngle(t.Heading(), 350), 0, 0.01f);
       a.SetLocalEulerAngles(Vec3(0, 10, 0));
       float previous = t.Heading();
       float travelled = 0;
       for (int i = 0; i < 300; ++i) {
         t.Frames(1);
         // DeltaAngle is signed and wraps at 360: from 350 to 10 it gives +20. Turning the long
         // way would make the steps negative and the sum -340.
         const float step = DeltaAngle(previous, t.Heading());
         EXPECT_GE(step, 0) << "frame " << i;  // always forwards, through 0
         travelled += step;
         previous = t.Heading();
       }
       EXPECT_NEAR(travelled, 20, 0.01f);
       EXPECT_NEAR(DeltaAngle(t.Heading(), 10), 0, 0.01f);
     }},
    {"SpaceBarWithOneTargetKeepsIt",
     [](CameraFollowTest& t) {
       t.Build(1);
       // The press is due 0.05 s ahead, three frames of 1/60 s, so the ten frames below run past
       // it.
       t.input.KeyPress(t.engine.time().unscaledTime + 0.05, Key::Space);
       t.Frames(10);
       EXPECT_EQ(t.Follow().targetId, 0);
       EXPECT_EQ(t.Follow().target.get(), &t.Object("A"));
     }},
    {"SpaceBarStepsToTheNextTargetAndWrapsRound",
     [](CameraFollowTest& t) {
       t.Build(2);
       const double now = t.engine.time().unscaledTime;
       t.input.KeyPress(now + 0.05, Key::Space);
       t.Frames(5);
       EXPECT_EQ(t.Follow().targetId, 1);
       EXPECT_EQ(t.Follow().target.get(), &t.Object("B"));
       t.Frames(600);
       // B faces +X: the camera stands on its -X side.
       t.ExpectNear(t.Cam().position(), Vec3(-4, 1, 8) + Vec3(-10, 5, 0));
       // Timed from the clock as it is now, since 600 frames have passed since the first press.
       t.input.KeyPress(t.engine.time().unscaledTime + 0.05, Key::Space);
       t.Frames(10);
       EXPECT_EQ(t.Follow().targetId, 0);
     }},
    {"AFrameLongerThanTheDampingPeriodSnaps",
     [](CameraFollowTest& t) {
       t.Build(1);
       t.Object("A").transform().SetLocalEulerAngles(Vec3(0, 120, 0));
       t.engine.Step(0.6);  // over 1/3 s (rotation) and 1/2 s (height)
       EXPECT_NEAR(DeltaAngle(t.Heading(), 120), 0, 0.01f);
       EXPECT_NEAR(t.Cam().position().y, 5, 1e-4f);
     }},
    {"FrozenTimeKeepsHeadingAndHeightButFollowsThePosition",
     [](CameraFollowTest& t) {
       t.Build(1);
       t.Frames(30);  // part way: heading and height still easing
       const float heading = t.Heading();
       const float height = t.Cam().position().y;
       const Vec3 offset = t.Cam().position() - t.Object("A").transform().position();
       t.engine.time().timeScale = 0;
       t.Object("A").transform().SetLocalPosition(Vec3(3, 0, 1));
       t.Object("A").transform().SetLocalEulerAngles(Vec3(0, 200, 0));
       t.Frames(30);
       EXPECT_NEAR(DeltaAngle(t.Heading(), heading), 0, 0.01f);
       EXPECT_FLOAT_EQ(t.Cam().position().y, height);
       // A stays at height 0, so the camera's offset from it keeps height as its y. With the
       // heading held, x and z of the offset carry over unchanged to the new place, although A has
       // turned to 200.
       t.ExpectNear(t.Cam().position() - Vec3(3, 0, 1), Vec3(offset.x, height, offset.z));
       t.ExpectLooksAt(Vec3(3, 0, 1));
     }},
    {"StaysPutWhileTheTargetIsGone",
     [](CameraFollowTest& t) {
       t.Build(1);
       t.engine.Destroy(t.Object("A"));
       t.Frames(1);  // still there until the end of this frame
       // Read only after the frame in which A really goes, so the ten frames that follow run
       // without a target and must leave the position exactly equal.
       const Vec3 at = t.Cam().position();
       t.Frames(10);
       EXPECT_EQ(t.Cam().position(), at);
       EXPECT_FALSE(t.log->Contains("Missing object"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, CameraFollowCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and use letters, digits and underscores only.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace slap::testing
