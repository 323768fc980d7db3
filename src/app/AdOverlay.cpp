#include "app/AdOverlay.h"

#include <cmath>
#include <string>

#include "core/Engine.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"

namespace slap::app {

namespace {

// Banner sizes are in density-independent points; the canvas is a 360-point-wide phone.
constexpr float kPointsToCanvas = kCanvasWidth / 360;

CanvasRect BannerRect(const adsim::admob::BannerView& banner) {
  using P = adsim::admob::AdPosition;
  const float w = static_cast<float>(banner.size().width) * kPointsToCanvas;
  const float h = static_cast<float>(banner.size().height) * kPointsToCanvas;
  const float left = 0, centre = (kCanvasWidth - w) / 2, right = kCanvasWidth - w;
  const float top = 0, middle = (kCanvasHeight - h) / 2, bottom = kCanvasHeight - h;
  switch (static_cast<P>(banner.position())) {
    case P::Top:
      return {centre, top, w, h};
    case P::TopLeft:
      return {left, top, w, h};
    case P::TopRight:
      return {right, top, w, h};
    case P::BottomLeft:
      return {left, bottom, w, h};
    case P::BottomRight:
      return {right, bottom, w, h};
    case P::Center:
      return {centre, middle, w, h};
    case P::Bottom:
      break;
  }
  return {centre, bottom, w, h};
}

}  // namespace

void AdOverlay::Describe(std::vector<OverlayItem>& items) {
  adsim::AdSim& sim = adsim::AdSim::Of(engine_);
  for (const auto& banner : sim.admob().banners()) {
    if (!banner || !banner->visible()) continue;
    const CanvasRect r = BannerRect(*banner);
    items.push_back({r, Color{0.93f, 0.94f, 0.96f, 1}, OverlayItem::Shape::Rect,
                     "Test ad  \xC2\xB7  AdMob banner", r.h * 0.3f, Color{0.2f, 0.25f, 0.35f, 1},
                     false});
  }
  const std::optional<adsim::ShowingAdvert> advert = sim.CurrentAdvert();
  if (!advert) return;
  const bool rewarded = advert->kind == adsim::AdKind::RewardedVideo;
  items.push_back({{0, 0, kCanvasWidth, kCanvasHeight}, Color{0.06f, 0.07f, 0.12f, 0.97f}});
  items.push_back({{90, 560, 900, 640},
                   rewarded ? Color{0.2f, 0.55f, 0.35f, 1} : Color{0.25f, 0.35f, 0.75f, 1},
                   OverlayItem::Shape::Rounded,
                   "Test advert",
                   96});
  items.push_back({{90, 1230, 900, 90},
                   Color{0, 0, 0, 0},
                   OverlayItem::Shape::Rect,
                   std::string(adsim::NetworkName(advert->network)) +
                       (rewarded ? "  \xC2\xB7  rewarded video" : "  \xC2\xB7  interstitial"),
                   52,
                   Color{0.85f, 0.88f, 0.95f, 1},
                   false});
  const double left = advert->length - advert->elapsed;
  std::string countdown;
  if (left > 0) {
    countdown = (rewarded ? "Reward in " : "Ends in ") +
                std::to_string(static_cast<int>(std::ceil(left))) + " s";
  } else {
    countdown = rewarded ? "Reward earned" : "Done";
  }
  items.push_back({{90, 1340, 900, 90},
                   Color{0, 0, 0, 0},
                   OverlayItem::Shape::Rect,
                   countdown,
                   56,
                   Color{1, 0.85f, 0.3f, 1}});
  items.push_back({kClose, Color{1, 1, 1, left > 0 ? 0.35f : 0.9f}, OverlayItem::Shape::Circle, "X",
                   64, Color{0.06f, 0.07f, 0.12f, 1}});
}

bool AdOverlay::CapturesPointer() const {
  return adsim::AdSim::Of(engine_).CurrentAdvert().has_value();
}

void AdOverlay::Tap(Vec2 canvas) {
  if (kClose.Contains(canvas)) adsim::AdSim::Of(engine_).CloseAdvert();
}

}  // namespace slap::app
