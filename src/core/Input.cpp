#include "core/Input.h"

namespace slap {

void ScriptedInput::Poll(double unscaledTime, InputFrame& out) {
  out = InputFrame{};
  bool firedThisFrame = false;
  // Events are consumed in order; a "next frame" event waits for a frame after its predecessor.
  while (!events_.empty()) {
    const Event& e = events_.front();
    if (e.nextFrame) {
      if (firedThisFrame) break;
    } else if (e.time > unscaledTime + 1e-9) {
      break;
    }
    switch (e.kind) {
      case Kind::Down:
        if (!held_) out.pointerDown = true;
        held_ = true;
        position_ = e.position;
        break;
      case Kind::Up:
        if (held_) out.pointerUp = true;
        held_ = false;
        position_ = e.position;
        break;
      case Kind::Move:
        position_ = e.position;
        break;
      case Kind::Key:
        out.keysPressed |= 1u << static_cast<int>(e.key);
        break;
    }
    firedThisFrame = true;
    events_.pop_front();
    // A release in the same frame as its press is allowed, but a second press waits.
    if (!events_.empty() && events_.front().kind == Kind::Down && out.pointerDown) break;
  }
  out.pointerHeld = held_;
  out.pointerPosition = position_;
}

}  // namespace slap
