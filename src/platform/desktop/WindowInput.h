// Turns SDL's mouse, touch and key events into the engine's input frames. Mouse button 0 (the
// left button) and the first finger down are the primary pointer; positions go through the
// letterbox into canvas units. Events gather between frames and are handed over by Poll.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "core/Input.h"
#include "platform/desktop/Letterbox.h"
#include "platform/desktop/Overlay.h"

namespace slap::desktop {

class WindowInput : public InputBackend {
 public:
  // `box` is the canvas's place in the window, in window points (the units of mouse events).
  void Handle(const SDL_Event& event, const Letterbox& box, float windowWidth, float windowHeight);
  void Poll(double unscaledTime, InputFrame& out) override;

  // When set, the pointer comes from this script instead (keys still come from the window).
  void SetScript(InputBackend* script) { script_ = script; }
  // While it captures the pointer, the player's taps go to the overlay and the game sees none.
  void SetOverlay(Overlay* overlay) { overlay_ = overlay; }

 private:
  void Press(Vec2 canvas);
  void Release(Vec2 canvas);

  InputBackend* script_ = nullptr;
  Overlay* overlay_ = nullptr;
  PointerOwner owner_;
  bool down_ = false, up_ = false, held_ = false;
  Vec2 position_{kCanvasWidth / 2, kCanvasHeight / 2};
  uint32_t keys_ = 0;
  bool fingerActive_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace slap::desktop
