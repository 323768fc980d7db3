// The page's mouse, touch and keys as the engine's input: the left mouse button and the first
// finger down are the primary pointer, positions go through the letterbox into canvas units.
// The canvas fills the page, so page (client) coordinates are canvas coordinates.
#pragma once

#include "platform/desktop/GatheredInput.h"
#include "platform/desktop/Letterbox.h"

namespace slap::web {

class PageInput : public desktop::GatheredInput {
 public:
  // Registers the browser callbacks; `onMute` runs when M is pressed.
  void Listen(void (*onMute)(void*), void* user);
  // The canvas's size in CSS pixels, for the letterbox.
  void SetPageSize(float width, float height) { box_ = desktop::Letterbox::Fit(width, height); }

  Vec2 ToCanvas(double x, double y) const {
    return box_.ToCanvas({static_cast<float>(x), static_cast<float>(y)});
  }
  void OnMute() {
    if (onMute_) onMute_(muteUser_);
  }

  bool fingerActive = false;
  long finger = 0;

 private:
  desktop::Letterbox box_;
  void (*onMute_)(void*) = nullptr;
  void* muteUser_ = nullptr;
};

}  // namespace slap::web
