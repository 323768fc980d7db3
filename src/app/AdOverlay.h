// The simulated ad networks on the window's screen: AdMob banners where the game placed them,
// and the full-screen advert over everything with its countdown and close control. The player
// is the viewer: closing early counts as closed, after the advert's length as watched.
#pragma once

#include <vector>

#include "platform/desktop/Overlay.h"

namespace slap {
class Engine;
}

namespace slap::app {

class AdOverlay : public Overlay {
 public:
  explicit AdOverlay(Engine& engine) : engine_(engine) {}
  void Describe(std::vector<OverlayItem>& items) override;
  bool CapturesPointer() const override;
  void Tap(Vec2 canvas) override;

  // The close control of a full-screen advert, top right.
  static constexpr CanvasRect kClose{1080 - 40 - 130, 70, 130, 130};

 private:
  Engine& engine_;
};

}  // namespace slap::app
