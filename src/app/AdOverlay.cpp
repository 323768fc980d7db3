/*
 * Turns the ad simulator's current state into a list of drawable items, and a press and release on
 * the canvas into a skip or a close of the advert. Describe gathers the visible banners and adds
 * their items, then lays out the full-screen advert, if one is up, and adds its items after them.
 * Layout is separate from drawing, so that Press and Release test the pointer against the same
 * function that places the control on screen. A flag and the advert's impression number tie a
 * release to its press.
 */
#include "app/AdOverlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/Engine.h"

namespace slap::app {

namespace {

using adsim::AdKind;
using Shape = OverlayItem::Shape;

constexpr float kMargin = 48;
constexpr CanvasRect kControlRect{kCanvasWidth - kMargin - 300, kMargin, 300, 110};
constexpr CanvasRect kCountdownRect{kMargin, kMargin, 400, 110};
constexpr CanvasRect kCard{90, 600, 900, 600};
constexpr CanvasRect kProgressTrack{90, 1260, 900, 20};

constexpr Color kInk{0.12f, 0.12f, 0.15f, 1};
constexpr Color kPaper{0.97f, 0.97f, 0.97f, 1};
constexpr Color kMuted{0.70f, 0.74f, 0.82f, 1};
constexpr Color kSkipColor{0.32f, 0.34f, 0.43f, 1};
constexpr Color kWaitingColor{0.20f, 0.21f, 0.27f, 1};
constexpr Color kTrackColor{0.24f, 0.26f, 0.33f, 1};
// Zero alpha: the fill of items that carry just text.
constexpr Color kNone{0, 0, 0, 0};

// Alpha is kept, so a pressed control stays as opaque as before.
Color Darker(Color c) {
  return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
}

// The helpers write into the next item in place (texts assigned, not rebuilt), so describing the
// same advert frame after frame allocates nothing.
OverlayItem& Box(OverlayItems& items, CanvasRect rect, Color color, Shape shape = Shape::Rect,
                 float radius = 0) {
  // The text fields are not set here; Pill and Text fill them through the returned reference
  // before the next item is added.
  OverlayItem& item = items.Add();
  item.rect = rect;
  item.color = color;
  item.shape = shape;
  item.radius = radius;
  return item;
}

// A radius of half the height makes the ends full half circles: the 110-high control gets 55.
OverlayItem& Pill(OverlayItems& items, CanvasRect rect, Color color, std::string_view text,
                  float size, Color ink) {
  OverlayItem& item = Box(items, rect, color, Shape::Rounded, rect.h / 2);
  item.text.assign(text);
  item.fontSize = size;
  item.textColor = ink;
  return item;
}

OverlayItem& Text(OverlayItems& items, CanvasRect rect, std::string_view text, float size,
                  bool bold, Color ink, UiText::Align align = UiText::Align::Left) {
  OverlayItem& item = Box(items, rect, kNone);
  item.text.assign(text);
  item.fontSize = size;
  item.bold = bold;
  item.textColor = ink;
  item.align = align;
  return item;
}

// `prefix` and the number `n` and `suffix`, into `out` in place.
void AssignNumbered(std::string& out, std::string_view prefix, int n, std::string_view suffix) {
  // An int of 32 bits needs at most 11 characters with its sign, so the conversion fits and `ec`
  // goes unchecked.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  out.assign(prefix).append(digits, end).append(suffix);
}

// 360 units span the canvas, so a 320-wide banner covers 8/9 of its width.
Vec2 Scaled(float widthDp, float heightDp) {
  return {widthDp * kCanvasUnitsPerDp, heightDp * kCanvasUnitsPerDp};
}

}  // namespace

int SecondsLeft(double elapsed, double until) {
  // The negated comparison below also sends a NaN difference to 0, which keeps it away from the
  // cast to int.
  const double left = until - elapsed;
  // Frame times are sums of 1/60 s: a hair of round-off must not read as one more second.
  if (!(left > 1e-6)) return 0;
  // The same tolerance comes off before rounding up: 2.0000005 s left reads 2, while 2.1 s reads
  // 3.
  return static_cast<int>(std::ceil(left - 1e-6));
}

const char* PlacementName(AdKind kind) {
  return kind == AdKind::RewardedVideo ? "rewarded video" : "interstitial";
}

// Press and Release use this form, so a hit test leaves the layout_ kept for drawing alone.
FullScreenLayout LayoutFullScreen(const adsim::ShowingAdvert& advert) {
  FullScreenLayout layout;
  LayoutFullScreen(advert, layout);
  return layout;
}

// Every field is assigned on each call, so a layout reused from an earlier advert carries nothing
// over.
void LayoutFullScreen(const adsim::ShowingAdvert& advert, FullScreenLayout& layout) {
  layout.kind = advert.kind;
  layout.title.assign(adsim::NetworkName(advert.network))
      .append(" \u2014 ")
      .append(PlacementName(advert.kind));
  layout.controlRect = kControlRect;
  const bool rewarded = advert.kind == AdKind::RewardedVideo;
  const int left = SecondsLeft(advert.elapsed, advert.length);
  if (left > 0) {
    AssignNumbered(layout.countdown, "", left, " s left");
  } else {
    layout.countdown = rewarded ? "Reward earned" : "Advert over";
  }
  // An advert without length would divide by zero, so it shows a full bar; the clamp holds the bar
  // at 1 when the advert stays up past its end.
  layout.progress = advert.length > 0
                        ? static_cast<float>(std::clamp(advert.elapsed / advert.length, 0.0, 1.0))
                        : 1.f;
  // A rewarded video can be left at any time, and `left` decides both its countdown and its
  // control, so "Reward earned" and Close appear together.
  if (rewarded) {
    layout.control = left > 0 ? AdControl::Skip : AdControl::Close;
    layout.controlText = left > 0 ? "Skip" : "Close";
  } else if (const int wait = SecondsLeft(advert.elapsed, advert.closableAfter); wait > 0) {
    // An interstitial unlocks by closableAfter, not by its length. With length 10 and
    // closableAfter 5, at 3 s it reads "7 s left" and "Close in 2"; at 6 s it reads "4 s left" and
    // can already be closed.
    layout.control = AdControl::Waiting;
    AssignNumbered(layout.controlText, "Close in ", wait, "");
  } else {
    layout.control = AdControl::Close;
    layout.controlText = "Close";
  }
}

void DescribeFullScreen(const FullScreenLayout& layout, bool controlPressed, OverlayItems& items) {
  // The backdrop goes in first, for the rest to lie over it.
  Box(items, {0, 0, kCanvasWidth, kCanvasHeight}, kBackdropColor);
  Pill(items, kCountdownRect, kWaitingColor, layout.countdown, 48, kPaper);

  // These are the colours of Close; the other two states replace them.
  Color fill = kPaper, ink = kInk;
  if (layout.control == AdControl::Skip) {
    fill = kSkipColor;
    ink = kPaper;
  } else if (layout.control == AdControl::Waiting) {
    fill = kWaitingColor;
    ink = kMuted;
  }
  // Press does not accept a waiting control, so that one gets no pressed look either.
  if (controlPressed && layout.control != AdControl::Waiting) fill = Darker(fill);
  Pill(items, layout.controlRect, fill, layout.controlText, 50, ink);

  Box(items, kCard, kCardColor, Shape::Rounded, 44);
  Pill(items, {kCard.x + 40, kCard.y + 48, 300, 72}, kTestBadgeColor, "Test advert", 40, kInk);
  Text(items, {kCard.x + 40, kCard.y + 150, kCard.w - 80, 220}, layout.title, 66, true, kPaper);
  Text(items, {kCard.x + 40, kCard.y + 400, kCard.w - 80, 150},
       layout.kind == AdKind::RewardedVideo ? "Watch it to the end to earn the reward."
                                            : "The game carries on once it is closed.",
       42, false, kMuted);

  // The played and the unplayed part side by side; a part narrower than its own rounded ends
  // is left out rather than drawn as a blob.
  CanvasRect played = kProgressTrack, unplayed = kProgressTrack;
  // At progress 0.25 the played part is 225 wide from x 90, and the unplayed part 675 wide from x
  // 315.
  played.w *= layout.progress;
  unplayed.x += played.w;
  unplayed.w -= played.w;
  for (const auto& [part, color] : {std::pair{played, kTestBadgeColor}, {unplayed, kTrackColor}}) {
    // The track is 20 high, so a part needs 20 of the 900 units: below about 2.2 % played, just
    // the unplayed part is drawn.
    if (part.w >= part.h) Box(items, part, color, Shape::Rounded, part.h / 2);
  }
}

CanvasRect AdmobBannerRect(adsim::admob::AdSize size, int position) {
  using adsim::admob::AdPosition;
  // The edges below follow from the scaled size: a 320-wide banner, centred, leaves 20
  // device-independent units on either side.
  const Vec2 s = Scaled(static_cast<float>(size.width), static_cast<float>(size.height));
  const float left = 0, centre = (kCanvasWidth - s.x) / 2, right = kCanvasWidth - s.x;
  const float top = 0, middle = (kCanvasHeight - s.y) / 2, bottom = kCanvasHeight - s.y;
  switch (static_cast<AdPosition>(position)) {
    case AdPosition::Top:
      return {centre, top, s.x, s.y};
    case AdPosition::TopLeft:
      return {left, top, s.x, s.y};
    case AdPosition::TopRight:
      return {right, top, s.x, s.y};
    case AdPosition::BottomLeft:
      return {left, bottom, s.x, s.y};
    case AdPosition::BottomRight:
      return {right, bottom, s.x, s.y};
    case AdPosition::Center:
      return {centre, middle, s.x, s.y};
    case AdPosition::Bottom:
      break;
  }
  return {centre, bottom, s.x, s.y};
}

CanvasRect AudienceBannerRect(const adsim::audience::AdView& view) {
  using adsim::audience::AdPosition;
  using adsim::audience::AdSize;
  // The standard strip is the fallback for a size that matches neither test below.
  Vec2 s = Scaled(320, 50);
  if (view.size() == AdSize::Height90) s = Scaled(320, 90);
  if (view.size() == AdSize::Rectangle250) s = Scaled(300, 250);
  // A view placed at a point uses its own coordinates, and its position value is not looked at.
  if (view.atPoint()) {
    return {static_cast<float>(view.x()) * kCanvasUnitsPerDp,
            static_cast<float>(view.y()) * kCanvasUnitsPerDp, s.x, s.y};
  }
  const float centre = (kCanvasWidth - s.x) / 2;
  switch (view.position()) {
    case AdPosition::Top:
      return {centre, 0, s.x, s.y};
    case AdPosition::Bottom:
      return {centre, kCanvasHeight - s.y, s.x, s.y};
    case AdPosition::Custom:
      // Custom without a point lands in the top left corner.
      break;
  }
  return {0, 0, s.x, s.y};
}

void VisibleBanners(adsim::AdSim& sim, std::vector<BannerStrip>& strips) {
  strips.clear();
  for (const auto& banner : sim.admob().banners()) {
    // Null entries in the list are skipped.
    if (banner && banner->visible()) {
      strips.push_back(
          {adsim::Network::Admob, AdmobBannerRect(banner->size(), banner->position())});
    }
  }
  for (const auto& view : sim.audience().adViews()) {
    // Being shown is not enough here: the view must also have loaded and not been disposed.
    if (view && view->loaded() && view->shown() && !view->disposed()) {
      strips.push_back({adsim::Network::AudienceNetwork, AudienceBannerRect(*view)});
    }
  }
}

void DescribeBanner(const BannerStrip& banner, OverlayItems& items) {
  const CanvasRect& r = banner.rect;
  Box(items, r, kBannerColor);
  // Badge and name sit in a 50-unit band in the middle, whatever the banner's height.
  const float band = 50 * kCanvasUnitsPerDp;
  // On a 250-unit-high banner the band starts 100 units below the top; on a 50-unit one it fills
  // the height.
  const float top = r.y + (r.h - band) / 2;
  const CanvasRect badge{r.x + 30, top + 39, 250, 72};
  Pill(items, badge, kTestBadgeColor, "Test advert", 34, kInk);
  // The 90 taken off is three gaps of 30: left of the badge, between badge and name, and at the
  // right end.
  Text(items, {badge.x + badge.w + 30, top, r.w - badge.w - 90, band},
       adsim::NetworkName(banner.network), 46, true, kInk)
      .text.append(" banner");
}

// Adds to `items` without emptying it first.
void AdOverlay::Describe(OverlayItems& items) {
  adsim::AdSim& sim = adsim::AdSim::Of(engine_);
  VisibleBanners(sim, banners_);
  for (const BannerStrip& banner : banners_) DescribeBanner(banner, items);
  const std::optional<adsim::ShowingAdvert> advert = sim.CurrentAdvert();
  if (!advert) return;
  // A press belongs to the advert it went down on; if another has come up under a held pointer,
  // its control is not drawn pressed.
  const bool pressed = pressedControl_ && pressedImpression_ == advert->impression;
  LayoutFullScreen(*advert, layout_);
  DescribeFullScreen(layout_, pressed, items);
}

// Asks the simulator directly, so the answer does not wait for a frame to be described.
bool AdOverlay::CapturesPointer() const {
  return adsim::AdSim::Of(engine_).CurrentAdvert().has_value();
}

void AdOverlay::Press(Vec2 canvas) {
  // Cleared before the early return, so a press with no advert up leaves no older press armed.
  pressedControl_ = false;
  const std::optional<adsim::ShowingAdvert> advert = adsim::AdSim::Of(engine_).CurrentAdvert();
  if (!advert) return;
  const FullScreenLayout layout = LayoutFullScreen(*advert);
  // A press on a waiting control is not armed, so holding it until the wait runs out and then
  // letting go does not close the advert.
  pressedControl_ = layout.control != AdControl::Waiting && layout.controlRect.Contains(canvas);
  pressedImpression_ = advert->impression;
}

void AdOverlay::Release(Vec2 canvas) {
  // The flag is read and cleared before any return, so one press leads to at most one action.
  const bool pressed = pressedControl_;
  pressedControl_ = false;
  adsim::AdSim& sim = adsim::AdSim::Of(engine_);
  const std::optional<adsim::ShowingAdvert> advert = sim.CurrentAdvert();
  if (!pressed || !advert || advert->impression != pressedImpression_) return;
  // Laid out again at release time, and that state picks the action: a rewarded video pressed on
  // Skip but released after its end is closed, not skipped.
  const FullScreenLayout layout = LayoutFullScreen(*advert);
  if (!layout.controlRect.Contains(canvas)) return;
  if (layout.control == AdControl::Skip) {
    sim.SkipAdvert();
  } else if (layout.control == AdControl::Close) {
    sim.CloseAdvert();
  }
}

}  // namespace slap::app
