// Which mesh detail a primitive is drawn with, from its size on screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/desktop/Meshes.h"

namespace {

using slap::Vec3;
using slap::desktop::DetailForPixels;

TEST(MeshDetail, FollowsTheGirthOnScreenNotTheLength) {
  // A ball: fine when big, medium, coarse when small, tiny when a few pixels.
  EXPECT_EQ(DetailForPixels(Vec3(120, 120, 120)), 0);
  EXPECT_EQ(DetailForPixels(Vec3(60, 60, 60)), 1);
  EXPECT_EQ(DetailForPixels(Vec3(30, 30, 30)), 2);
  EXPECT_EQ(DetailForPixels(Vec3(5, 5, 5)), 3);
  // A long thin limb is as round as its width, whichever axis runs along it.
  EXPECT_EQ(DetailForPixels(Vec3(25, 200, 25)), 2);
  EXPECT_EQ(DetailForPixels(Vec3(200, 25, 25)), 2);
  // A broad flat shape (a torso seen whole, a plate) by its second-largest side.
  EXPECT_EQ(DetailForPixels(Vec3(150, 180, 6)), 0);
  EXPECT_EQ(DetailForPixels(Vec3(70, 140, 40)), 1);
  EXPECT_EQ(DetailForPixels(Vec3(6, 4, 300)), 3);
  // Twice the window, twice the pixels: the same limb and the same head get a finer mesh.
  EXPECT_EQ(DetailForPixels(Vec3(50, 400, 50)), 1);
  EXPECT_EQ(DetailForPixels(Vec3(140, 160, 150)), 0);
}

TEST(MeshDetail, EveryLevelOfARoundPrimitiveHasFewerTrianglesThanTheOneAbove) {
  using slap::MeshRenderer;
  for (auto primitive : {MeshRenderer::Primitive::Sphere, MeshRenderer::Primitive::Capsule,
                         MeshRenderer::Primitive::Cylinder, MeshRenderer::Primitive::RoundedBox,
                         MeshRenderer::Primitive::Torso, MeshRenderer::Primitive::Head}) {
    size_t above = SIZE_MAX;
    for (int detail = 0; detail < slap::desktop::kDetailLevels; ++detail) {
      const slap::desktop::MeshData mesh = slap::desktop::BuildPrimitive(primitive, detail);
      const size_t triangles = mesh.indices.size() / 3;
      // The cylinder's tiny level is its coarse one.
      if (primitive == MeshRenderer::Primitive::Cylinder && detail == 3) {
        EXPECT_EQ(triangles, above);
      } else {
        EXPECT_LT(triangles, above) << static_cast<int>(primitive) << " at " << detail;
      }
      above = triangles;
    }
  }
}

}  // namespace
