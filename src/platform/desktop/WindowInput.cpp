/*
 * Turns SDL mouse, finger and key events into a single pointer in canvas coordinates and a few
 * game keys. Handle takes one event at a time, drops what does not count, and maps positions
 * through the letterbox before passing them on. Between events it remembers which finger holds the
 * pointer.
 */
#include "platform/desktop/WindowInput.h"

#include <optional>

namespace slap::desktop {

namespace {

std::optional<Key> KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_r:
      return Key::R;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_m:
      return Key::M;
    case SDLK_F11:
      return Key::F11;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The box must be fitted to the same window size in points, not drawable pixels, because SDL
// reports the mouse in points.
void WindowInput::Handle(const SDL_Event& event, const Letterbox& box, float windowWidth,
                         float windowHeight) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as synthetic mouse events; the finger events below take those.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      Press(box.ToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      Release(
          box.ToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      Move(box.ToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_FINGERDOWN:
      if (fingerActive_) break;  // only the first finger is the pointer
      fingerActive_ = true;
      finger_ = event.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window: 0.5 across a 540-point width
      // becomes 270, the unit the mouse uses.
      Press(box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight}));
      break;
    case SDL_FINGERMOTION:
      if (!fingerActive_ || event.tfinger.fingerId != finger_) break;
      Move(box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight}));
      break;
    case SDL_FINGERUP:
      if (!fingerActive_ || event.tfinger.fingerId != finger_) break;
      // A second finger still resting on the screen does not take over; it must lift and touch
      // again.
      fingerActive_ = false;
      Release(box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight}));
      break;
    case SDL_KEYDOWN: {
      if (event.key.repeat) break;
      if (const std::optional<Key> key = KeyOf(event.key.keysym.sym)) KeyPressed(*key);
      break;
    }
    default:
      break;
  }
}

}  // namespace slap::desktop
