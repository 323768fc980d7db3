// On the customization model: while the pointer that went down on the model is held, the model
// turns about its own vertical axis by -(dx + dy) * 0.4 degrees per frame of pointer movement, in
// screen pixels with +y up (right or up turns one way, left or down the other). The model needs a
// collider for the pointer to go down on it.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace slap {

class DragToRotate : public Behaviour {
 public:
  static constexpr float Sensitivity = 0.4f;

  // The pointer went down on the model.
  void OnPointerDown() override;
  // That pointer was released, wherever it is now.
  void OnPointerUp() override;
  // The turn of every frame in between.
  void OnFrame() override;

  Vec3 _recentMousePosition{0, 0, 0};
  Vec3 _mouseOffset{0, 0, 0};
  Vec3 _rotation{0, 0, 0};
  bool _isRotating = false;

 private:
  Vec3 PointerPosition() const;
};

}  // namespace slap
