#include "platform/desktop/Meshes.h"

#include <cmath>
#include <numbers>

namespace slap::desktop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void AddVertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

// Two triangles a-b-c, a-c-d; the corners are given counter-clockwise about the outward normal.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  AddVertex(m, a, n);
  AddVertex(m, b, n);
  AddVertex(m, c, n);
  AddVertex(m, d, n);
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  for (uint16_t i : idx) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Each face: outward normal and two in-face axes u, v with u x v = n.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1], v = f[2];
    const Vec3 c = n * h;
    AddQuad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
  return m;
}

// A surface of revolution about Y from a profile of (radius, y, normal radial part, normal y).
struct ProfilePoint {
  float r, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(a), sz = std::sin(a);
      AddVertex(m, {p.r * cx, p.y, p.r * sz}, glm::normalize(Vec3(p.nr * cx, p.ny, p.nr * sz)));
    }
  }
  const int ring = segments + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      // Profile runs from the top down; angle grows from +X towards +Z.
      const auto a = static_cast<uint16_t>(base + i * ring + s);
      const auto b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + ring);
      const auto d = static_cast<uint16_t>(c + 1);
      const uint16_t idx[] = {a, b, d, a, d, c};
      for (uint16_t k : idx) m.indices.push_back(k);
    }
  }
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
  const auto center = static_cast<uint16_t>(m.vertices.size());
  const Vec3 n(0, up ? 1.f : -1.f, 0);
  AddVertex(m, {0, y, 0}, n);
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<uint16_t>(center + 1 + s);
    const auto b = static_cast<uint16_t>(a + 1);
    if (up) {
      m.indices.insert(m.indices.end(), {center, b, a});
    } else {
      m.indices.insert(m.indices.end(), {center, a, b});
    }
  }
}

// A half-ellipsoid of radius 0.5 and the given height, from the pole down to the equator (top) or
// from the equator down to the pole (bottom), sitting on `centerY`.
std::vector<ProfilePoint> CapProfile(float centerY, float height, bool top, int rings) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float lat = top ? (kPi / 2) * (1 - t) : -(kPi / 2) * t;
    const float c = std::cos(lat), s = std::sin(lat);
    // The normal of an ellipse (0.5 cos, h sin) is (h cos, 0.5 sin), normalised by Revolve.
    p.push_back({0.5f * c, centerY + height * s, height * c, 0.5f * s});
  }
  return p;
}

MeshData Sphere(bool coarse) {
  MeshData m;
  const int rings = coarse ? 4 : 8;
  std::vector<ProfilePoint> profile = CapProfile(0, 0.5f, true, rings);
  std::vector<ProfilePoint> lower = CapProfile(0, 0.5f, false, rings);
  profile.insert(profile.end(), lower.begin() + 1, lower.end());
  Revolve(m, profile, coarse ? 12 : 24);
  return m;
}

MeshData Capsule(bool coarse) {
  MeshData m;
  const int rings = coarse ? 3 : 6;
  std::vector<ProfilePoint> profile = CapProfile(0.25f, 0.25f, true, rings);
  std::vector<ProfilePoint> lower = CapProfile(-0.25f, 0.25f, false, rings);
  profile.insert(profile.end(), lower.begin(), lower.end());
  Revolve(m, profile, coarse ? 10 : 20);
  return m;
}

MeshData Cylinder(bool coarse) {
  MeshData m;
  const int segments = coarse ? 14 : 40;
  Revolve(m, {{0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 0}}, segments);
  Disc(m, 0.5f, 0.5f, true, segments);
  Disc(m, -0.5f, 0.5f, false, segments);
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData BuildPrimitive(MeshRenderer::Primitive primitive, int detail) {
  const bool coarse = detail > 0;
  switch (primitive) {
    case MeshRenderer::Primitive::Box:
      return Box();
    case MeshRenderer::Primitive::Sphere:
      return Sphere(coarse);
    case MeshRenderer::Primitive::Capsule:
      return Capsule(coarse);
    case MeshRenderer::Primitive::Cylinder:
      return Cylinder(coarse);
    case MeshRenderer::Primitive::Plane:
      return Plane();
  }
  return Box();
}

void PrimitiveBounds(MeshRenderer::Primitive primitive, Vec3& min, Vec3& max) {
  min = Vec3(-0.5f);
  max = Vec3(0.5f);
  if (primitive == MeshRenderer::Primitive::Plane) min.y = max.y = 0;
}

}  // namespace slap::desktop
