#include "platform/desktop/WindowInput.h"

namespace slap::desktop {

namespace {

int KeyBit(SDL_Keycode key) {
  switch (key) {
    case SDLK_r:
      return static_cast<int>(Key::R);
    case SDLK_SPACE:
      return static_cast<int>(Key::Space);
    case SDLK_ESCAPE:
      return static_cast<int>(Key::Escape);
    case SDLK_m:
      return static_cast<int>(Key::M);
    case SDLK_F11:
      return static_cast<int>(Key::F11);
    default:
      return -1;
  }
}

}  // namespace

void WindowInput::Press(Vec2 canvas) {
  // A script plays the game as headless runs do, so only the player's own pointer meets the
  // overlay.
  if (!script_ && !owner_.Down(overlay_, canvas)) return;
  if (!held_) down_ = true;
  held_ = true;
  position_ = canvas;
}

void WindowInput::Release(Vec2 canvas) {
  if (!script_ && !owner_.Up(overlay_, canvas)) return;
  if (held_) up_ = true;
  held_ = false;
  position_ = canvas;
}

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
      if (event.motion.which == SDL_TOUCH_MOUSEID || owner_.overlayHolds()) break;
      position_ =
          box.ToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      break;
    case SDL_FINGERDOWN:
      if (fingerActive_) break;  // only the first finger is the pointer
      fingerActive_ = true;
      finger_ = event.tfinger.fingerId;
      Press(box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight}));
      break;
    case SDL_FINGERMOTION:
      if (!fingerActive_ || event.tfinger.fingerId != finger_ || owner_.overlayHolds()) break;
      position_ = box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight});
      break;
    case SDL_FINGERUP:
      if (!fingerActive_ || event.tfinger.fingerId != finger_) break;
      fingerActive_ = false;
      Release(box.ToCanvas({event.tfinger.x * windowWidth, event.tfinger.y * windowHeight}));
      break;
    case SDL_KEYDOWN: {
      if (event.key.repeat) break;
      const int bit = KeyBit(event.key.keysym.sym);
      if (bit >= 0) keys_ |= 1u << bit;
      break;
    }
    default:
      break;
  }
}

void WindowInput::Poll(double unscaledTime, InputFrame& out) {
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
