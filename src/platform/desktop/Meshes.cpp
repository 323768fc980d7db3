#include "platform/desktop/Meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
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

MeshData Sphere(int detail) {
  MeshData m;
  constexpr int kRings[kDetailLevels] = {8, 6, 4, 3};
  constexpr int kSegments[kDetailLevels] = {24, 18, 12, 8};
  std::vector<ProfilePoint> profile = CapProfile(0, 0.5f, true, kRings[detail]);
  std::vector<ProfilePoint> lower = CapProfile(0, 0.5f, false, kRings[detail]);
  profile.insert(profile.end(), lower.begin() + 1, lower.end());
  Revolve(m, profile, kSegments[detail]);
  return m;
}

MeshData Capsule(int detail) {
  MeshData m;
  constexpr int kRings[kDetailLevels] = {6, 4, 3, 2};
  constexpr int kSegments[kDetailLevels] = {20, 16, 12, 7};
  std::vector<ProfilePoint> profile = CapProfile(0.25f, 0.25f, true, kRings[detail]);
  std::vector<ProfilePoint> lower = CapProfile(-0.25f, 0.25f, false, kRings[detail]);
  profile.insert(profile.end(), lower.begin(), lower.end());
  Revolve(m, profile, kSegments[detail]);
  return m;
}

MeshData Cylinder(int detail) {
  MeshData m;
  constexpr int kSegments[kDetailLevels] = {40, 24, 14, 14};
  const int segments = kSegments[detail];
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

// A cube of `n` x `n` cells a face, every vertex pulled onto a box of half size 0.5 whose edges
// are rounded by `radius`: the point is clamped into the inner box and pushed out along the
// direction it left it, which is also its normal. Smooth everywhere, flat on the faces.
MeshData RoundedBox(int n, Vec3 radius) {
  MeshData m;
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const Vec3 inner = Vec3(0.5f) - radius;
  for (const auto& f : faces) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        // Cells crowd towards the edges, where the surface bends.
        const auto warp = [&](int k) {
          const float t = static_cast<float>(k) / static_cast<float>(n) * 2 - 1;
          return 0.5f * std::sin(t * kPi / 2);
        };
        const Vec3 p = f[0] * 0.5f + f[1] * warp(i) + f[2] * warp(j);
        const Vec3 c = glm::clamp(p, -inner, inner);
        Vec3 d = p - c;
        const float len = glm::length(d / glm::max(radius, Vec3(1e-4f)));
        Vec3 nrm = len > 1e-6f ? glm::normalize(d / glm::max(radius * radius, Vec3(1e-6f))) : f[0];
        if (len > 1e-6f) d = d / len;
        AddVertex(m, c + d, nrm);
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const auto a = static_cast<uint16_t>(base + j * (n + 1) + i);
        const auto b = static_cast<uint16_t>(a + 1);
        const auto c = static_cast<uint16_t>(a + n + 1);
        const auto d = static_cast<uint16_t>(c + 1);
        m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
      }
    }
  }
  return m;
}

// A closed surface of revolution from a radius profile r(t), t = 0 at the top pole and 1 at the
// bottom one, with normals from the profile's slope.
template <class Radius>
MeshData Lathe(int rings, int segments, Radius radius) {
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    // Rings bunch towards the poles, where the profile turns fastest.
    const float u = 0.5f - 0.5f * std::cos(t * kPi);
    const float y = 0.5f - u;
    const float r = radius(u);
    const float e = 1e-3f;
    const float dr = (radius(std::min(u + e, 1.f)) - radius(std::max(u - e, 0.f))) /
                     (std::min(u + e, 1.f) - std::max(u - e, 0.f));
    // d(radius)/d(y) = -dr; the outward normal of (r(y), y) is (1, dr) normalised.
    Vec2 n(1, dr);
    if (i == 0) n = Vec2(0, 1);
    if (i == rings) n = Vec2(0, -1);
    profile.push_back({r, y, n.x, n.y});
  }
  MeshData m;
  Revolve(m, profile, segments);
  return m;
}

// Broad chest and shoulders, a narrower waist, rounded at both ends.
float TorsoRadius(float u) {
  const float ends = std::sqrt(std::max(0.f, 1 - std::pow(std::abs(u * 2 - 1), 6.f)));
  const float chest = 0.5f - 0.09f * std::pow(u, 1.6f) + 0.03f * std::sin(u * kPi);
  return chest * ends;
}

// A round skull over a narrower jaw and chin.
float HeadRadius(float u) {
  const float round = std::sqrt(std::max(0.f, 1 - (u * 2 - 1) * (u * 2 - 1)));
  const float jaw = 1 - 0.18f * std::pow(std::max(0.f, u - 0.45f) / 0.55f, 1.5f);
  return 0.5f * round * jaw;
}

// The open hand, flat across X: a softly rounded palm with the fingers together over -Z..+0.2
// and a thumb on the +Z side, angled away from the palm's heel. Fingers point down (-Y).
MeshData Hand(bool coarse) {
  MeshData m = RoundedBox(coarse ? 2 : 3, Vec3(0.45f, 0.3f, 0.3f));
  for (MeshVertex& v : m.vertices) {
    v.pz = v.pz * 0.72f - 0.14f;
    const Vec3 n = glm::normalize(Vec3(v.nx, v.ny, v.nz / 0.72f));
    v.nx = n.x;
    v.ny = n.y;
    v.nz = n.z;
  }
  const MeshData thumb = Capsule(coarse ? 3 : 2);
  const Mat4 place = glm::translate(Mat4(1), Vec3(0, 0.1f, 0.28f)) *
                     glm::rotate(Mat4(1), glm::radians(35.f), Vec3(1, 0, 0)) *
                     glm::scale(Mat4(1), Vec3(0.75f, 0.55f, 0.28f));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(place)));
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (const MeshVertex& v : thumb.vertices) {
    const Vec3 p = Vec3(place * Vec4(v.px, v.py, v.pz, 1));
    const Vec3 n = glm::normalize(normal * Vec3(v.nx, v.ny, v.nz));
    AddVertex(m, p, n);
  }
  for (uint16_t i : thumb.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
  return m;
}

}  // namespace

// Rings and segments of the sculpted lathe shapes at each detail.
constexpr int kLatheRings[kDetailLevels] = {14, 10, 8, 5};
constexpr int kLatheSegments[kDetailLevels] = {22, 18, 12, 8};

MeshData BuildPrimitive(MeshRenderer::Primitive primitive, int detail) {
  detail = std::clamp(detail, 0, kDetailLevels - 1);
  // The hand has two: its medium is its fine one.
  const bool coarse = detail > 1;
  switch (primitive) {
    case MeshRenderer::Primitive::Box:
      return Box();
    case MeshRenderer::Primitive::Sphere:
      return Sphere(detail);
    case MeshRenderer::Primitive::Capsule:
      return Capsule(detail);
    case MeshRenderer::Primitive::Cylinder:
      return Cylinder(detail);
    case MeshRenderer::Primitive::Plane:
      return Plane();
    case MeshRenderer::Primitive::RoundedBox:
      // Fewer than four cells a face cut the rounded edges into flat bevels, which show parts
      // fitted inside (a belt inside the shorts): the medium level keeps the fine one.
      return RoundedBox(detail <= 1 ? 4 : 4 - detail, Vec3(0.22f));
    case MeshRenderer::Primitive::Torso:
      return Lathe(kLatheRings[detail], kLatheSegments[detail], TorsoRadius);
    case MeshRenderer::Primitive::Head:
      return Lathe(kLatheRings[detail], kLatheSegments[detail], HeadRadius);
    case MeshRenderer::Primitive::Hand:
      return Hand(coarse);
  }
  return Box();
}

int DetailForPixels(Vec3 axisPixels) {
  const float a = axisPixels.x, b = axisPixels.y, c = axisPixels.z;
  const float middle = std::max(std::min(a, b), std::min(std::max(a, b), c));
  // Each level keeps the silhouette within about a pixel of the true curve up to the next one:
  // the fine mesh from about 90 pixels across, the medium from 44, the coarse from 9; below that
  // the tiny one will do.
  return middle < 9 ? 3 : middle < 44 ? 2 : middle < 90 ? 1 : 0;
}

void PrimitiveBounds(MeshRenderer::Primitive primitive, Vec3& min, Vec3& max) {
  min = Vec3(-0.5f);
  max = Vec3(0.5f);
  if (primitive == MeshRenderer::Primitive::Plane) min.y = max.y = 0;
}

}  // namespace slap::desktop
