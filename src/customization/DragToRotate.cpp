#include "customization/DragToRotate.h"

#include "core/Engine.h"
#include "core/Transform.h"
#include "core/Ui.h"
#include "customization/ModelPick.h"

namespace slap {

Vec3 DragToRotate::PointerPosition() const {
  // The canvas counts y downwards; the drag's rule is written for screen pixels counted upwards.
  const Vec2 p = engine().input().pointerPosition();
  return Vec3(p.x, kCanvasHeight - p.y, 0);
}

void DragToRotate::OnFrame() {
  const Input& input = engine().input();
  if (input.GetPointerDown() && PointerOnModel(engine(), object(), input.pointerPosition())) {
    _isRotating = true;
    _recentMousePosition = PointerPosition();
  }
  if (_isRotating) {
    _mouseOffset = PointerPosition() - _recentMousePosition;
    _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * Sensitivity;
    transform().Rotate(_rotation);
    _recentMousePosition = PointerPosition();
  }
  // Released wherever it is: a drag that left the model keeps turning it until then.
  if (input.GetPointerUp()) _isRotating = false;
}

}  // namespace slap
