// The fighter rig as a ragdoll: kicked, it flies and lands in one piece.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/engine_fixture.h"
#include "physics/Colliders.h"
#include "physics/RigidBody.h"
#include "scenes/FighterRig.h"
#include "scenes/FighterRigPhysics.h"
#include "scenes/FighterRigPose.h"
#include "tools/RagdollToggle.h"

namespace slap::testing {
namespace {

class RagdollRigTest : public EngineTest {
 protected:
  void SetUp() override {
    Load([](Engine& e) {
      SceneObject& floor = e.CreateObject("Floor");
      floor.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
      floor.transform().SetLocalScale(Vec3(40, 1, 40));
      floor.AddComponent<BoxCollider>();
      SceneObject& rig = BuildFighterRig(e, "Fighter", nullptr, FighterLook{}, true);
      AddFighterRagdoll(rig);
    });
    Frames(2);
  }
  SceneObject& Bone(rig::Bone b) {
    Transform* t = &Object("Fighter").transform();
    std::string_view path = rig::kBonePaths[b];
    while (!path.empty()) {
      const size_t slash = path.find('/');
      t = t->Find(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t->object();
  }
  float OffSocket(rig::Bone b) {
    const Transform& t = Bone(b).transform();
    return glm::length(t.position() - t.parent()->TransformPoint(rig::kBoneOffsets[b]));
  }
};

TEST_F(RagdollRigTest, KnockedOutFighterFliesAndLandsInOnePiece) {
  const Vec3 hips = Bone(rig::Hips).transform().position();
  Object("Fighter").Require<RagdollToggle>().EnableRagDoll();
  float highest = 0;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    highest = std::max(highest, Bone(rig::Hips).transform().position().y);
    // Every bone stays by its socket on its parent: a joint may give a little as the body
    // hits the floor, never let go.
    for (int b = rig::Spine; b < rig::kBones; ++b) {
      ASSERT_LT(OffSocket(static_cast<rig::Bone>(b)), 0.1f) << rig::kBonePaths[b] << " frame " << i;
    }
  }
  for (int b = rig::Spine; b < rig::kBones; ++b) {
    EXPECT_LT(OffSocket(static_cast<rig::Bone>(b)), 0.02f) << rig::kBonePaths[b] << " at rest";
  }
  EXPECT_GT(highest, hips.y + 0.3f);                          // it flew
  EXPECT_LT(Bone(rig::Hips).transform().position().y, 0.4f);  // and lies on the floor
  EXPECT_GT(Bone(rig::Hips).transform().position().y, 0.0f);
}

}  // namespace
}  // namespace slap::testing
