#include "customization/DragToRotate.h"

#include "core/Engine.h"
#include "core/Transform.h"
#include "core/Ui.h"

namespace slap {

Vec3 DragToRotate::PointerPosition() const {
  // The canvas counts y downwards; the drag's rule is written for screen pixels counted upwards.
  const Vec2 p = engine().input().pointerPosition();
  return Vec3(p.x, kCanvasHeight - p.y, 0);
}

void DragToRotate::OnPointerDown() {
  _isRotating = true;
  _recentMousePosition = PointerPosition();
}

void DragToRotate::OnPointerUp() {
  _isRotating = false;
}

void DragToRotate::OnFrame() {
  if (!_isRotating) return;
  _mouseOffset = PointerPosition() - _recentMousePosition;
  _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * Sensitivity;
  transform().Rotate(_rotation);
  _recentMousePosition = PointerPosition();
}

}  // namespace slap
