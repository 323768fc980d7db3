/*
 * Stores local position, rotation and scale, and works out world values on demand by walking up
 * the parents. Nothing is cached, so moving a parent shows in its descendants at once, and deep
 * chains cost more per read. World setters convert back to local values through the parent.
 * Reparenting keeps the parent pointer and the sibling list in step, then notifies the owning
 * object.
 */
#include "core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "core/Object.h"
#include "core/SceneObject.h"

namespace slap {

Mat4 Transform::localToWorld() const {
  // Read right to left: scale, then rotate, then move. Another order would let scale or rotation
  // distort the offset.
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  localPosition_ = Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1));
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quat world) {
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

Vec3 Transform::lossyScale() const {
  // Per-axis product that ignores rotation, so it is approximate when a turned child sits under an
  // unevenly scaled parent.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(Vec3 degrees, Space space) {
  const Quat turn = EulerToQuat(degrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    localRotation_ = glm::normalize(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Self) {
    // The delta is rotated but not scaled, so its length is in world units.
    SetPosition(position() + rotation() * delta);
  } else {
    SetPosition(position() + delta);
  }
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // Too close to give a direction; normalizing would divide by almost zero.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vec3 up = worldUp;
  // Within about 0.8 degrees of `up` the cross product nearly vanishes, so another axis stands in.
  if (std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // Build a basis with +Z along dir; X = up x Z (right-hand cross gives +X right here).
  const Vec3 right = glm::normalize(glm::cross(up, dir));
  const Vec3 trueUp = glm::cross(dir, right);
  glm::mat3 basis(right, trueUp, dir);
  SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values must be read before relinking, while they still go through the old parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Keep the size on screen too: a child moved under a scaled parent must not grow or shrink.
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
    for (int i = 0; i < 3; ++i) {
      // World scale 2 under a parent of scale 4 becomes local 0.5. A zero parent axis leaves the
      // local value alone.
      if (parentScale[i] != 0) localScale_[i] = worldScale[i] / parentScale[i];
    }
  }
  // Comes last because it may run activation hooks, which must see the finished links.
  owner_.OnParentChanged();
}

SceneObject& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    RaiseMissing("child " + std::to_string(index) + " of \"" + owner_.name() + "\"");
  }
  return children_[static_cast<size_t>(index)]->object();
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_) {
    if (c->object().name() == childName) return c;
  }
  return nullptr;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace slap
