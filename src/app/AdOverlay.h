// The simulated ad networks on the window's screen: banners where the game (or the Audience
// Network controller) put them, and the full-screen advert over everything with its countdown
// and its skip or close control. The player is the viewer: a rewarded video skipped, or any
// advert closed before its end, ends early; closed after its length, it counts as watched.
// No window library here: the window draws the items and hands over the player's pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ui.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/AudienceNetwork.h"
#include "platform/desktop/Overlay.h"

namespace slap {
class Engine;
}

namespace slap::app {

// Ad sizes are in device-independent units. The canvas stands for a portrait phone 360 units
// wide, the width the networks' standard 320 x 50 banner was made for.
inline constexpr float kCanvasUnitsPerDp = kCanvasWidth / 360;

// Colours the adverts are drawn in (the window tests look for them on screen).
inline constexpr Color kBannerColor{0.95f, 0.95f, 0.92f, 1};
inline constexpr Color kTestBadgeColor{1.0f, 0.80f, 0.16f, 1};
inline constexpr Color kBackdropColor{0.05f, 0.06f, 0.09f, 1};
inline constexpr Color kCardColor{0.15f, 0.17f, 0.23f, 1};

// --- full-screen adverts --------------------------------------------------------------------

// What the control in the top right corner does if pressed now.
enum class AdControl {
  Waiting,  // an interstitial that may not be closed yet: the control counts down instead
  Skip,     // a rewarded video before its end: ends it without the reward
  Close,    // ends the advert (a rewarded video past its end counts as watched)
};

struct FullScreenLayout {
  adsim::AdKind kind = adsim::AdKind::Interstitial;
  std::string title;        // "AdMob — rewarded video"
  std::string countdown;    // "4 s left", then "Reward earned" or "Advert over"
  std::string controlText;  // "Skip", "Close" or "Close in 2"
  AdControl control = AdControl::Waiting;
  CanvasRect controlRect;
  float progress = 0;  // how much of its length the advert has played, 0..1
};

// Whole seconds from `elapsed` to `until`, counted up (0.2 s left reads 1), never below 0.
int SecondsLeft(double elapsed, double until);
// "interstitial", "rewarded video".
const char* PlacementName(adsim::AdKind kind);
FullScreenLayout LayoutFullScreen(const adsim::ShowingAdvert& advert);
// The same into `layout`, its texts rewritten in place (the overlay lays out every frame).
void LayoutFullScreen(const adsim::ShowingAdvert& advert, FullScreenLayout& layout);
// The backdrop over the whole canvas, the countdown, the control (darker while pressed), the
// card naming the advert, and the progress bar.
void DescribeFullScreen(const FullScreenLayout& layout, bool controlPressed, OverlayItems& items);

// --- banners --------------------------------------------------------------------------------

struct BannerStrip {
  adsim::Network network = adsim::Network::Admob;
  CanvasRect rect;
};

// An AdMob banner at one of its seven positions (numbered as the game passes them); a number
// outside them stands at the bottom.
CanvasRect AdmobBannerRect(adsim::admob::AdSize size, int position);
// An Audience Network banner at the top, at the bottom, or at a point given in device-
// independent units from the top left.
CanvasRect AudienceBannerRect(const adsim::audience::AdView& view);
// The banners on screen now, AdMob's first, each network's oldest first, in `strips` (emptied
// first; the window passes the same vector every frame, so its storage is reused).
void VisibleBanners(adsim::AdSim& sim, std::vector<BannerStrip>& strips);
// The strip, a "Test advert" badge and the network's name.
void DescribeBanner(const BannerStrip& banner, OverlayItems& items);

// --- the overlay ----------------------------------------------------------------------------

class AdOverlay : public Overlay {
 public:
  explicit AdOverlay(Engine& engine) : engine_(engine) {}

  // Banners, then the full-screen advert if one is up.
  void Describe(OverlayItems& items) override;
  // A full-screen advert is on screen.
  bool CapturesPointer() const override;
  void Press(Vec2 canvas) override;
  // Like any button: the control acts when pressed and released on it, on the same advert,
  // and only while it is active (Skip or Close).
  void Release(Vec2 canvas) override;

 private:
  Engine& engine_;
  bool pressedControl_ = false;  // the current press went down on an active control
  uint64_t pressedImpression_ = 0;
  // This frame's, kept for the next one's: describing a frame allocates nothing.
  std::vector<BannerStrip> banners_;
  FullScreenLayout layout_;
};

}  // namespace slap::app
