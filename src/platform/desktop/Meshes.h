// Geometry of the primitive meshes a MeshRenderer can show, in the object's local space:
//   Box      1 x 1 x 1, centred
//   Sphere   diameter 1, centred
//   Capsule  diameter 1, height 2 along Y (hemispheres end at y = +-1), centred
//   Cylinder diameter 1, height 2 along Y, centred
//   Plane    10 x 10 on XZ at y = 0, facing +Y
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

inline constexpr int kPrimitiveCount = 5;

MeshData BuildPrimitive(MeshRenderer::Primitive primitive);

// Local-space bounding box of a primitive (for the fighters' blob shadows).
void PrimitiveBounds(MeshRenderer::Primitive primitive, Vec3& min, Vec3& max);

}  // namespace slap::desktop
