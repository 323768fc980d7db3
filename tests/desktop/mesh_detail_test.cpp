// Which mesh detail a primitive is drawn with, from its size on screen.
#include <gtest/gtest.h>

#include "platform/desktop/Meshes.h"

namespace {

using slap::Vec3;
using slap::desktop::DetailForPixels;

TEST(MeshDetail, FollowsTheGirthOnScreenNotTheLength) {
  // A ball: fine when big, coarse when small, tiny when a few pixels.
  EXPECT_EQ(DetailForPixels(Vec3(120, 120, 120)), 0);
  EXPECT_EQ(DetailForPixels(Vec3(30, 30, 30)), 1);
  EXPECT_EQ(DetailForPixels(Vec3(5, 5, 5)), 2);
  // A long thin limb is as round as its width, whichever axis runs along it.
  EXPECT_EQ(DetailForPixels(Vec3(25, 200, 25)), 1);
  EXPECT_EQ(DetailForPixels(Vec3(200, 25, 25)), 1);
  // A broad flat shape (a torso seen whole, a plate) by its second-largest side.
  EXPECT_EQ(DetailForPixels(Vec3(150, 180, 6)), 0);
  EXPECT_EQ(DetailForPixels(Vec3(6, 4, 300)), 2);
  // Twice the window, twice the pixels: the same limb gets the fine mesh.
  EXPECT_EQ(DetailForPixels(Vec3(50, 400, 50)), 0);
}

}  // namespace
