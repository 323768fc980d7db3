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
  using P = MeshRenderer::Primitive;
  // The levels that keep the one above: the cylinder's tiny is its coarse, and the rounded box
  // keeps four cells a face down to medium (fewer cut its rounded edges into bevels).
  struct Case {
    P primitive;
    int sameAsAbove;  // -1: none
  };
  for (const Case& c : {Case{P::Sphere, -1}, Case{P::Capsule, -1}, Case{P::Cylinder, 3},
                        Case{P::RoundedBox, 1}, Case{P::Torso, -1}, Case{P::Head, -1}}) {
    size_t above = SIZE_MAX;
    for (int detail = 0; detail < slap::desktop::kDetailLevels; ++detail) {
      const slap::desktop::MeshData mesh = slap::desktop::BuildPrimitive(c.primitive, detail);
      const size_t triangles = mesh.indices.size() / 3;
      if (detail == c.sameAsAbove) {
        EXPECT_EQ(triangles, above) << static_cast<int>(c.primitive) << " at " << detail;
      } else {
        EXPECT_LT(triangles, above) << static_cast<int>(c.primitive) << " at " << detail;
      }
      above = triangles;
    }
  }
}

}  // namespace
