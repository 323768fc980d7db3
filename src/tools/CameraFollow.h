// A chase camera: after every frame it stands `distance` behind and `height` above its target,
// its heading and height easing towards the target's (`rotationDamping` and `heightDamping` per
// second of scaled time, the heading the short way round), and looks at the target. The space
// bar steps to the next of `targets`. While the target is gone the camera stays where it is.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace slap {

class SceneObject;

class CameraFollow : public Behaviour {
 public:
  Ref<SceneObject> target;  // set at start from targets[targetId]
  std::vector<Ref<SceneObject>> targets;
  float distance = 10.0f;
  float height = 5.0f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  int32_t targetId = 0;

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void PickTarget();
};

}  // namespace slap
