#include "platform/desktop/GatheredInput.h"

namespace slap::desktop {

void GatheredInput::Press(Vec2 canvas) {
  // A script plays the game as headless runs do, so only the player's own pointer meets the
  // overlay.
  if (!script_ && !owner_.Down(overlay_, canvas)) return;
  if (!held_) down_ = true;
  held_ = true;
  position_ = canvas;
}

void GatheredInput::Release(Vec2 canvas) {
  if (!script_ && !owner_.Up(overlay_, canvas)) return;
  if (held_) up_ = true;
  held_ = false;
  position_ = canvas;
}

void GatheredInput::Move(Vec2 canvas) {
  if (owner_.overlayHolds()) return;
  position_ = canvas;
}

void GatheredInput::Poll(double unscaledTime, InputFrame& out) {
  if (script_) {
    script_->Poll(unscaledTime, out);
  } else {
    // A press and its release inside one frame both count, like a quick tap on a phone.
    out.pointerDown = down_;
    out.pointerUp = up_;
    out.pointerHeld = held_;
    out.pointerPosition = position_;
  }
  out.keysPressed |= keys_;
  down_ = up_ = false;
  keys_ = 0;
}

}  // namespace slap::desktop
