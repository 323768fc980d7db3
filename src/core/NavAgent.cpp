#include "core/NavAgent.h"

#include <algorithm>

#include "core/Engine.h"

namespace slap {

namespace {
// Closer than this beyond the stopping distance counts as there (float round-off).
constexpr float kThere = 1e-4f;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

void NavAgent::SetDestination(Vec3 destination) {
  destination_ = destination;
  hasPath_ = true;
}

void NavAgent::ResetPath() {
  hasPath_ = false;
  velocity_ = Vec3(0);
}

float NavAgent::remainingDistance() const {
  if (!hasPath_) return 0;
  return glm::length(Flat(destination_ - transform().position()));
}

Vec3 NavAgent::desiredVelocity() const {
  const float left = remainingDistance();
  if (left <= stoppingDistance + kThere) return Vec3(0);
  return Flat(destination_ - transform().position()) / left * speed;
}

void NavAgent::OnFrame() {
  velocity_ = Vec3(0);
  if (!hasPath_) return;
  const float dt = engine().time().deltaTime;
  const float left = remainingDistance();
  if (left <= stoppingDistance + kThere || dt <= 0) return;
  // The last stretch stops at the stopping distance, never past the destination.
  const float step = std::min(speed * dt, left - stoppingDistance);
  const Vec3 move = Flat(destination_ - transform().position()) / left * step;
  transform().SetPosition(transform().position() + move);
  velocity_ = move / dt;
}

}  // namespace slap
