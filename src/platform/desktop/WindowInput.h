// Turns SDL's mouse, touch and key events into the engine's input frames. Mouse button 0 (the
// left button) and the first finger down are the primary pointer; positions go through the
// letterbox into canvas units. Events gather between frames and are handed over by Poll.
#pragma once

#include <SDL.h>

#include "platform/desktop/GatheredInput.h"
#include "platform/desktop/Letterbox.h"

namespace slap::desktop {

class WindowInput : public GatheredInput {
 public:
  // `box` is the canvas's place in the window, in window points (the units of mouse events).
  void Handle(const SDL_Event& event, const Letterbox& box, float windowWidth, float windowHeight);

 private:
  bool fingerActive_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace slap::desktop
