/*
 * Turns a character towards its agent's velocity and tells the animator when walking starts or
 * ends. The velocity is read in the late frame pass.
 */
#include "tools/LocomotionController.h"

#include <algorithm>
#include <cmath>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/NavAgent.h"

namespace slap {

void LocomotionController::OnLateFrame() {
  SceneObject& o = object();
  const NavAgent& agent = o.Require<NavAgent>();
  const Vec3 v = agent.velocity();
  const bool moving = glm::dot(v, v) > 1e-8f;
  if (moving) {
    Transform& t = transform();
    Vec3 euler = t.localEulerAngles();
    // Heading 0 faces +z, hence x before z: a velocity of (1, 0, 0) gives 90 degrees.
    const float wanted = glm::degrees(std::atan2(v.x, v.z));
    const float turn = DeltaAngle(euler.y, wanted);
    const float most = turnSpeed * engine().time().deltaTime;
    euler.y += std::clamp(turn, -most, most);
    t.SetLocalEulerAngles(euler);
  }
  // Only a change fires a trigger, so a long walk sets it once.
  if (moving == walking_) return;
  walking_ = moving;
  const std::string& trigger = moving ? moveTrigger : stopTrigger;
  if (!trigger.empty()) o.Require<Animator>().SetTrigger(trigger);
}

void LocomotionController::OnDisable() {
  // Switched off mid-stride (a ragdoll): the next start is a fresh one.
  walking_ = false;
}

}  // namespace slap
