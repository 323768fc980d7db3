// Vector types and the engine's rotation conventions: +Y up, +Z forward, +X right; Euler angles in
// degrees, applied Z first, then X, then Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace slap {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

Quat EulerToQuat(Vec3 degrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Wraps an angle into [0, 360).
float WrapAngle(float degrees);
// The shortest signed turn from a to b, in [-180, 180); exactly 180 apart turns -180.
float DeltaAngle(float a, float b);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace slap
