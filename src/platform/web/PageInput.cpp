#include "platform/web/PageInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <optional>

namespace slap::web {

namespace {

constexpr const char* kCanvas = "#canvas";

std::optional<Key> KeyOf(const EmscriptenKeyboardEvent& event) {
  if (std::strcmp(event.key, "r") == 0 || std::strcmp(event.key, "R") == 0) return Key::R;
  if (std::strcmp(event.key, " ") == 0) return Key::Space;
  if (std::strcmp(event.key, "Escape") == 0) return Key::Escape;
  if (std::strcmp(event.key, "m") == 0 || std::strcmp(event.key, "M") == 0) return Key::M;
  return std::nullopt;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  auto& input = *static_cast<PageInput*>(user);
  const Vec2 at = input.ToCanvas(event->clientX, event->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button != 0) return EM_FALSE;
      input.Press(at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (event->button != 0) return EM_FALSE;
      input.Release(at);
      return EM_FALSE;  // the page may want it too (it is registered on the window)
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      input.Move(at);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

// Handling a touch stops the browser from making mouse events of it (and from scrolling or
// zooming the page).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  auto& input = *static_cast<PageInput*>(user);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at = input.ToCanvas(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (input.fingerActive) continue;  // only the first finger is the pointer
      input.fingerActive = true;
      input.finger = t.identifier;
      input.Press(at);
    } else if (input.fingerActive && t.identifier == input.finger) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input.Move(at);
      } else {
        input.fingerActive = false;
        input.Release(at);
      }
    }
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void* user) {
  auto& input = *static_cast<PageInput*>(user);
  const std::optional<Key> key = KeyOf(*event);
  if (!key) return EM_FALSE;
  if (!event->repeat) {
    input.KeyPressed(*key);
    if (*key == Key::M) input.OnMute();
  }
  return EM_TRUE;  // no page scrolling on space
}

}  // namespace

void PageInput::Listen(void (*onMute)(void*), void* user) {
  onMute_ = onMute;
  muteUser_ = user;
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
  // On the window, so a release outside the canvas still ends the press.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
}

}  // namespace slap::web
