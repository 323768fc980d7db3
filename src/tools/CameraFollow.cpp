/*
 * Keeps a camera behind one of several targets. The choice of target changes only at start and on
 * the space bar, through PickTarget, while the late frame pass moves the camera from wherever it
 * stands now.
 */
#include "tools/CameraFollow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Engine.h"

namespace slap {

void CameraFollow::PickTarget() {
  if (targetId < 0 || static_cast<size_t>(targetId) >= targets.size()) {
    RaiseMissing("target " + std::to_string(targetId) + " of " + std::to_string(targets.size()) +
                 " in CameraFollow.targets");
  }
  target = targets[static_cast<size_t>(targetId)];
}

void CameraFollow::OnStart() {
  PickTarget();
}

void CameraFollow::OnFrame() {
  if (!engine().input().GetKeyDown(Key::Space)) return;
  ++targetId;
  // Wraps to the first target: with three targets, 2 steps to 0.
  if (targetId >= static_cast<int32_t>(targets.size())) targetId = 0;
  PickTarget();
}

void CameraFollow::OnLateFrame() {
  const SceneObject* followed = target.get();
  if (!followed) return;
  const Transform& t = followed->transform();
  Transform& self = transform();
  const float dt = engine().time().deltaTime;
  const Vec3 targetPosition = t.position();

  const float wantedHeading = t.eulerAngles().y;
  const float wantedHeight = targetPosition.y + height;
  const float heading = self.eulerAngles().y;
  const float currentHeight = self.position().y;

  // At the default damping of 3 a 0.02 s frame closes 6% of the gap, 5.4 of 90 degrees; the clamp
  // keeps a long frame from overshooting.
  const float turnShare = std::clamp(rotationDamping * dt, 0.0f, 1.0f);
  const float newHeading = heading + DeltaAngle(heading, wantedHeading) * turnShare;
  const float climbShare = std::clamp(heightDamping * dt, 0.0f, 1.0f);
  const float newHeight = currentHeight + (wantedHeight - currentHeight) * climbShare;

  Vec3 p = targetPosition;
  p -= EulerToQuat(Vec3(0, newHeading, 0)) * Vec3(0, 0, 1) * distance;
  p.y = newHeight;
  self.SetPosition(p);
  self.LookAt(targetPosition, Vec3(0, 1, 0));
}

}  // namespace slap
