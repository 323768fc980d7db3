// On the customization model: while the pointer that went down on the model is held, the model
// turns about its own vertical axis by -(dx + dy) * 0.4 degrees per step of pointer movement, in
// screen pixels with +y up (right or up turns one way, left or down the other).
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace slap {

class DragToRotate : public Behaviour {
 public:
  static constexpr float Sensitivity = 0.4f;

  // The pointer going down on the model, the release, and the turn of every frame in between.
  // The engine reports the pointer once a frame, so the three are handled here, in that order:
  // a press and a move reported together start the drag before the move is measured.
  void OnFrame() override;

  Vec3 _recentMousePosition{0, 0, 0};
  Vec3 _mouseOffset{0, 0, 0};
  Vec3 _rotation{0, 0, 0};
  bool _isRotating = false;

 private:
  Vec3 PointerPosition() const;
};

}  // namespace slap
