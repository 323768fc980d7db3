// The player's pointer and keys as a front end gathers them between frames, handed to the engine
// once a frame by Poll. Shared by the window (SDL events) and the page (browser events): each
// turns its own events into Press, Release, Move and KeyPressed, in canvas units.
#pragma once

#include <cstdint>

#include "core/Input.h"
#include "platform/desktop/Overlay.h"

namespace slap::desktop {

class GatheredInput : public InputBackend {
 public:
  void Poll(double unscaledTime, InputFrame& out) override;

  // When set, the pointer comes from this script instead (keys still come from the player).
  void SetScript(InputBackend* script) { script_ = script; }
  // While it captures the pointer, the player's taps go to the overlay and the game sees none.
  void SetOverlay(Overlay* overlay) { overlay_ = overlay; }

  void Press(Vec2 canvas);
  void Release(Vec2 canvas);
  // The pointer moved (with or without a button down).
  void Move(Vec2 canvas);
  void KeyPressed(Key key) { keys_ |= 1u << static_cast<int>(key); }

 private:
  InputBackend* script_ = nullptr;
  Overlay* overlay_ = nullptr;
  PointerOwner owner_;
  bool down_ = false, up_ = false, held_ = false;
  Vec2 position_{kCanvasWidth / 2, kCanvasHeight / 2};
  uint32_t keys_ = 0;
};

}  // namespace slap::desktop
