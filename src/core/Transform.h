// Position, rotation and scale of a scene object relative to its parent, and its ordered children.
#pragma once

#include <string_view>
#include <vector>

#include "core/Math.h"

namespace slap {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = EulerToQuat(degrees); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Relative turn by Euler angles, about the object's own axes or the world's.
  void Rotate(Vec3 degrees, Space space = Space::Self);
  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns so that forward points at the target (world position).
  void LookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

  Mat4 localToWorld() const;
  Vec3 TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

  Transform* parent() const { return parent_; }
  // Reparents; keeps the local values unless worldPositionStays, which keeps the world position,
  // rotation and scale instead.
  void SetParent(Transform* parent, bool worldPositionStays = false);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child by index; raises the missing-object fault when there is no such child.
  SceneObject& GetChild(int index) const;
  Transform* Find(std::string_view childName) const;
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace slap
