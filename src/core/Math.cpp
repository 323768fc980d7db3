#include "core/Math.h"

#include <cmath>

namespace slap {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

Quat EulerToQuat(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDeg, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(d.y * kDeg, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(d.z * kDeg, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float DeltaAngle(float a, float b) {
  const float inner = std::fmod(b - a, 360.0f);
  return std::fmod(inner + 540.0f, 360.0f) - 180.0f;
}

Vec3 QuatToEuler(const Quat& q) {
  // R = Ry * Rx * Rz; read the angles back from the matrix (column-major: m[col][row]).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float m12 = m[2][1];  // row 1, column 2
  const float sx = -m12;
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);  // m02, m22
    z = std::atan2(m[0][1], m[1][1]);  // m10, m11
  } else {
    // Looking straight up or down: the Y and Z turns share an axis; put it all on Y.
    x = sx > 0 ? 3.14159265f / 2 : -3.14159265f / 2;
    y = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
    z = 0;
  }
  auto clean = [](float deg) {
    float w = WrapAngle(deg);
    // Round-off near a full turn reads as 0 rather than 359.99998.
    if (w > 359.9995f) w = 0;
    if (std::fabs(w - std::round(w)) < 2e-4f) w = std::round(w);
    return w >= 360.0f ? 0.0f : w;
  };
  return {clean(x / kDeg), clean(y / kDeg), clean(z / kDeg)};
}

}  // namespace slap
