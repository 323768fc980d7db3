// Geometry of the primitive meshes a MeshRenderer can show, in the object's local space. Every
// primitive is unit-sized, filling the cube -0.5..0.5, and the transform's scale sizes it:
//   Box      1 x 1 x 1
//   Sphere   diameter 1
//   Capsule  diameter 1, height 1 along Y: a cylinder over the middle half, rounded ends
//            (so a limb scaled to (0.15, 0.84, 0.15) keeps round ends)
//   Cylinder diameter 1, height 1 along Y
//   Plane    1 x 1 on XZ at y = 0, facing +Y
//   RoundedBox, Torso, Head, Hand: smooth sculpted shapes within the same cube (see Media.h)
// Triangles wind counter-clockwise about their outward normal by the usual cross product, which
// in our left-handed view appears clockwise on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/Media.h"

namespace slap::desktop {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

inline constexpr int kPrimitiveCount = 9;
// Round primitives come in four levels of detail: fine for what is big on screen (a close-up, a
// big window), medium for the fighters' heads and bodies in a small window, coarse for the small
// parts (hands, ears), tiny for the smallest (the faces' eyes and brows, a far crowd). Each
// triangle costs a software rasteriser's frame loop about as much as a few hundred pixels.
inline constexpr int kDetailLevels = 4;

// detail 0 = fine, 1 = medium, 2 = coarse, 3 = tiny.
MeshData BuildPrimitive(MeshRenderer::Primitive primitive, int detail = 0);

// The detail to draw a primitive at, from the lengths of its three axes as they appear on
// screen, in pixels. How round a shape looks depends on its girth, not on its length: a limb is
// long but thin, so it is judged by the middle one of the three.
int DetailForPixels(Vec3 axisPixels);

// Local-space bounding box of a primitive (for the fighters' blob shadows).
void PrimitiveBounds(MeshRenderer::Primitive primitive, Vec3& min, Vec3& max);

}  // namespace slap::desktop
