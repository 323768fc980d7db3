// The simulated adverts as the window shows them: banners where the networks put them, and the
// full-screen advert that covers the game, counts down, and ends on its skip or close control.
// All headless: the overlay describes what to draw and takes the presses the window hands it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AdsTestFixture.h"
#include "ads/Simulated.h"
#include "app/AdOverlay.h"
#include "core/Engine.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/AudienceNetwork.h"
#include "platform/desktop/Overlay.h"

namespace slap::app {
namespace {

using adsim::AdKind;
using adsim::AdSim;
using adsim::Network;
using adsim::Outcome;
using testing::Simulated;

// Returns the first item whose text matches exactly, or null. The pointer leads into the caller's
// vector, so a call on a temporary, as in WithText(Items(), ...), is good only within that one
// expression.
const OverlayItem* WithText(const std::vector<OverlayItem>& items, const std::string& text) {
  for (const OverlayItem& item : items) {
    if (item.text == text) return &item;
  }
  return nullptr;
}

// Runs an overlay on an engine of its own with simulated networks. Members are built in the order
// they are declared, so engine_ must stay ahead of scope_, sim_ and overlay_, which all take it;
// it is then also destroyed last.
class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() : scope_(engine_), sim_(AdSim::Of(engine_)) {
    // Simulator reports arrive as frames are stepped, so a test has to call Frames before it looks
    // at an outcome. Under the manual policy an advert stays up until the test ends it.
    sim_.SetDelivery(AdSim::Delivery::FrameLoop);
    sim_.SetUserPolicy(adsim::UserPolicy::Manual);
  }
  void Frames(int n) {
    // Sixty frames make one second of advert time.
    for (int i = 0; i < n; ++i) engine_.Step(1.0 / 60);
  }
  // Describes the overlay into a fresh buffer and returns a copy of the items, because the list
  // that Finish hands out belongs to the local OverlayItems and ends with it.
  std::vector<OverlayItem> Items() {
    OverlayItems items;
    overlay_.Describe(items);
    return items.Finish();
  }
  // The control of the advert on screen, where the overlay says it is.
  Vec2 Control() {
    const auto advert = sim_.CurrentAdvert();
    // With no advert up the point lies off the canvas, so a press there can hit no control.
    return advert ? LayoutFullScreen(*advert).controlRect.center() : Vec2{-1, -1};
  }

  Engine engine_;
  Engine::Scope scope_;
  AdSim& sim_;
  AdOverlay overlay_{engine_};
};

// --- banners -------------------------------------------------------------------------------------

TEST_F(AdOverlayTest, AnAdmobBannerShowsOnlyOnceLoadedAndWhereTheGamePutIt) {
  // One unit is three canvas units here, so 320 x 50 becomes 960 x 150. Centred, x is (1080 - 960)
  // / 2 = 60, and at the right edge it is 120; at the bottom, y is 1920 - 150 = 1770. Position 9
  // lies outside the codes 0 to 6 and lands where 1 does.
  const struct {
    int position;
    float x, y;  // top-left of a 320 x 50 unit banner on the 1080-wide canvas (960 x 150)
  } cases[] = {{0, 60, 0},   {1, 60, 1770},  {2, 0, 0},    {3, 120, 0},
               {4, 0, 1770}, {5, 120, 1770}, {6, 60, 885}, {9, 60, 1770}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto banner = Simulated(
        sim_.admob().CreateBannerView("banner-unit", adsim::admob::kStandardBanner, c.position));
    EXPECT_TRUE(Items().empty()) << "a banner that has not loaded shows nothing";
    banner->LoadAd(adsim::admob::AdRequest::Builder().Build());
    // Finishes the load on the spot, so no frames need to be stepped before the banner can be
    // described.
    banner->CompleteLoad();
    const std::vector<OverlayItem> items = Items();
    ASSERT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(items[0].rect.x, c.x);
    EXPECT_FLOAT_EQ(items[0].rect.y, c.y);
    EXPECT_FLOAT_EQ(items[0].rect.w, 960);
    EXPECT_FLOAT_EQ(items[0].rect.h, 150);
    EXPECT_EQ(items[0].color, kBannerColor);
    // Everything the banner draws stays inside its strip, and it says what it is.
    for (const OverlayItem& item : items) {
      // Testing the top-left and bottom-right corners is enough for a rectangle. The loop also
      // compares the strip with itself, so Contains has to count the far edges as inside.
      EXPECT_TRUE(items[0].rect.Contains({item.rect.x, item.rect.y}) &&
                  items[0].rect.Contains({item.rect.x + item.rect.w, item.rect.y + item.rect.h}))
          << item.text;
    }
    EXPECT_TRUE(WithText(items, "Test advert"));
    EXPECT_TRUE(WithText(items, "AdMob banner"));
    EXPECT_FALSE(overlay_.CapturesPointer()) << "a banner leaves the game playable";
    banner->Hide();
    EXPECT_TRUE(Items().empty());
    banner->Show();
    EXPECT_FALSE(Items().empty());
    // Each case removes its banner; one left over would break the next case's check that nothing
    // shows before loading.
    banner->Destroy();
    EXPECT_TRUE(Items().empty());
  }
}

TEST_F(AdOverlayTest, AnAudienceNetworkBannerShowsAtItsPositionOrPointOnlyWhenShown) {
  using adsim::audience::AdPosition;
  using adsim::audience::AdSize;
  // Sizes scale by three as for AdMob: Height90 is 270 canvas units high, so at the bottom y is
  // 1920 - 270 = 1650, and Rectangle250 is 900 wide, so centred x is (1080 - 900) / 2 = 90. The
  // point (0, 100) becomes (0, 300) and is the top-left corner, with no centring.
  const struct {
    AdSize size;
    std::optional<AdPosition> position;  // none: at the point (0, 100)
    CanvasRect expected;
  } cases[] = {
      {AdSize::Height50, AdPosition::Top, {60, 0, 960, 150}},
      {AdSize::Height50, AdPosition::Bottom, {60, 1770, 960, 150}},
      {AdSize::Height50, std::nullopt, {0, 300, 960, 150}},
      {AdSize::Height90, AdPosition::Bottom, {60, 1650, 960, 270}},
      {AdSize::Rectangle250, AdPosition::Top, {90, 0, 900, 750}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    auto view = Simulated(sim_.audience().CreateAdView("an-banner", c.size));
    view->LoadAd();
    view->CompleteLoad();
    // Here loading alone is not enough: unlike the AdMob banner above, this one needs a Show call
    // as well.
    EXPECT_TRUE(Items().empty()) << "loaded but not yet shown";
    // Show takes either a named position or a point, and the empty optional selects the point.
    if (c.position) {
      view->Show(*c.position);
    } else {
      view->Show(0.0, 100.0);
    }
    const std::vector<OverlayItem> items = Items();
    ASSERT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(items[0].rect.x, c.expected.x);
    EXPECT_FLOAT_EQ(items[0].rect.y, c.expected.y);
    EXPECT_FLOAT_EQ(items[0].rect.w, c.expected.w);
    EXPECT_FLOAT_EQ(items[0].rect.h, c.expected.h);
    EXPECT_TRUE(WithText(items, "Audience Network banner"));
    view->Dispose();
    EXPECT_TRUE(Items().empty());
  }
}

// The window describes the overlay every frame into the same items: a text too long to live
// inside its string keeps its storage from one frame to the next instead of being made again.
TEST_F(AdOverlayTest, DescribingTheNextFrameReusesTheStorageOfEveryText) {
  auto view =
      Simulated(sim_.audience().CreateAdView("an-banner", adsim::audience::AdSize::Height50));
  view->LoadAd();
  view->CompleteLoad();
  view->Show(adsim::audience::AdPosition::Bottom);
  // The full-screen advert on top of the banner brings in more long texts. Its outcome is of no
  // interest here, so the callback is empty.
  sim_.ShowFullScreen(Network::AudienceNetwork, AdKind::RewardedVideo, [](Outcome) {});
  OverlayItems items;
  overlay_.Describe(items);
  // Keeps a copy of each text for finding it again, with the address of its characters. The
  // address is only compared later, never read through.
  std::vector<std::pair<std::string, const char*>> heldElsewhere;
  for (const OverlayItem& item : items.Finish()) {
    // The capacity of an empty string is the room inside the string object itself. Only longer
    // texts have separate storage that could be reused; for a short one the address would say
    // nothing.
    if (item.text.size() > std::string().capacity()) {
      heldElsewhere.emplace_back(item.text, item.text.data());
    }
  }
  // The banner's name, the advert's title and its line of explanation.
  ASSERT_GE(heldElsewhere.size(), 3u);
  // One frame moves the advert on by 1/60 s, which changes none of the long texts, so each can be
  // looked up by its old wording.
  Frames(1);
  // Clearing must leave the strings' storage with the buffer; a new OverlayItems here would defeat
  // the test.
  items.clear();
  overlay_.Describe(items);
  for (const auto& [text, storage] : heldElsewhere) {
    const OverlayItem* now = WithText(items.Finish(), text);
    ASSERT_TRUE(now) << text;
    // The same address means that the text was written into the storage it had in the previous
    // frame.
    EXPECT_EQ(now->text.data(), storage) << text;
  }
}

// --- full-screen layout --------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  Network network;
  AdKind kind;
  // All in seconds. closableAfter is counted from the advert's start and holds back the close
  // control of an interstitial.
  double elapsed, length, closableAfter;
  AdControl control;
  const char* controlText;
  const char* countdown;
  const char* title;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class FullScreenLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// The layout depends only on the advert passed in, so each case fills a ShowingAdvert by hand and
// needs neither engine nor simulator. The test checks the layout's values first, then that the
// described items carry the same texts and place the control where the layout says.
TEST_P(FullScreenLayoutCases, NameTheAdvertCountDownAndOfferTheRightControl) {
  const LayoutCase& c = GetParam();
  adsim::ShowingAdvert advert;
  advert.network = c.network;
  advert.kind = c.kind;
  advert.elapsed = c.elapsed;
  advert.length = c.length;
  advert.closableAfter = c.closableAfter;
  const FullScreenLayout layout = LayoutFullScreen(advert);
  EXPECT_EQ(layout.control, c.control);
  EXPECT_EQ(layout.controlText, c.controlText);
  EXPECT_EQ(layout.countdown, c.countdown);
  EXPECT_EQ(layout.title, c.title);

  // What is drawn: the backdrop over the whole canvas first, then the texts of the layout.
  OverlayItems described;
  // The false asks for the control at rest, not held down.
  DescribeFullScreen(layout, false, described);
  // A reference into described, which therefore has to outlive it.
  const std::vector<OverlayItem>& items = described.Finish();
  ASSERT_FALSE(items.empty());
  EXPECT_FLOAT_EQ(items[0].rect.w, kCanvasWidth);
  EXPECT_FLOAT_EQ(items[0].rect.h, kCanvasHeight);
  // The backdrop hides the game, so the window draws nothing of the game under it.
  EXPECT_EQ(CoveringItem(items), 0);
  for (const std::string& text :
       {layout.title, layout.countdown, layout.controlText, std::string("Test advert")}) {
    EXPECT_TRUE(WithText(items, text)) << text;
  }
  const OverlayItem* control = WithText(items, layout.controlText);
  ASSERT_TRUE(control);
  EXPECT_FLOAT_EQ(control->rect.x, layout.controlRect.x);
  EXPECT_FLOAT_EQ(control->rect.y, layout.controlRect.y);
  // Big enough to hit with a thumb, and inside the canvas.
  EXPECT_GE(layout.controlRect.h, 100);
  EXPECT_LE(layout.controlRect.x + layout.controlRect.w, kCanvasWidth);
}

// Times left round up to whole seconds. At 2.01 s of 5 with a lock of 3 s, 0.99 s of the lock
// remain, giving "Close in 1", and 2.99 s of the advert, giving "3 s left". At exactly 3 s the
// lock is already off. A rewarded video offers Skip until its end and Close from then on, while an
// interstitial offers Close as soon as it is unlocked.
INSTANTIATE_TEST_SUITE_P(
    Adverts, FullScreenLayoutCases,
    ::testing::Values(
        LayoutCase{"RewardedAtItsStart", Network::Admob, AdKind::RewardedVideo, 0, 5, 0,
                   AdControl::Skip, "Skip", "5 s left", "AdMob \u2014 rewarded video"},
        LayoutCase{"RewardedWithASliverLeft", Network::Orvia, AdKind::RewardedVideo, 4.2, 5, 0,
                   AdControl::Skip, "Skip", "1 s left", "Orvia \u2014 rewarded video"},
        LayoutCase{"RewardedAtItsEnd", Network::Admob, AdKind::RewardedVideo, 5, 5, 0,
                   AdControl::Close, "Close", "Reward earned", "AdMob \u2014 rewarded video"},
        LayoutCase{"RewardedLongPastItsEnd", Network::Applovin, AdKind::RewardedVideo, 30, 5, 0,
                   AdControl::Close, "Close", "Reward earned", "AppLovin \u2014 rewarded video"},
        LayoutCase{"InterstitialClosableAtOnce", Network::Admob, AdKind::Interstitial, 0, 5, 0,
                   AdControl::Close, "Close", "5 s left", "AdMob \u2014 interstitial"},
        LayoutCase{"InterstitialStillLocked", Network::Chartboost, AdKind::Interstitial, 0.5, 5, 3,
                   AdControl::Waiting, "Close in 3", "5 s left", "Chartboost \u2014 interstitial"},
        LayoutCase{"InterstitialLockedForOneMoreSecond", Network::Chartboost, AdKind::Interstitial,
                   2.01, 5, 3, AdControl::Waiting, "Close in 1", "3 s left",
                   "Chartboost \u2014 interstitial"},
        LayoutCase{"InterstitialJustUnlocked", Network::AudienceNetwork, AdKind::Interstitial, 3, 5,
                   3, AdControl::Close, "Close", "2 s left",
                   "Audience Network \u2014 interstitial"},
        LayoutCase{"InterstitialOver", Network::Orvia, AdKind::Interstitial, 5, 5, 0,
                   AdControl::Close, "Close", "Advert over", "Orvia \u2014 interstitial"}),
    [](const auto& info) { return std::string(info.param.name); });

// The remainder is rounded up and stops at 0: 5 - 4.8 = 0.2 gives 1, and 7 of 5 gives 0. The
// tolerance for summed frame times has to stay below 0.0001 s, since that much time left must
// still count as 1.
TEST(AdOverlayCountdown, CountsWholeSecondsUpAndNeverBelowZero) {
  const struct {
    double elapsed, until;
    int left;
  } cases[] = {{0, 5, 5},
               {0.2, 5, 5},
               {4.8, 5, 1},
               {4.99, 5, 1},
               {5, 5, 0},
               {7, 5, 0},
               {0, 0, 0},
               {0, 0.0001, 1},
               {1, 3, 2},
               // 300 frames of 1/60 s fall a hair short of 5 s: that is the end, not "1 s".
               {300 * (1.0 / 60), 5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsLeft(c.elapsed, c.until), c.left) << c.elapsed << " of " << c.until;
  }
}

// --- pointer -------------------------------------------------------------------------------------

struct GestureCase {
  // One press and release on a full-screen advert. The two flags are separate so that a case can
  // slide on to the control or off it between the two.
  const char* name;
  AdKind kind;
  double closeDelay;               // the network's interstitial close delay
  int framesBefore;                // frames the advert plays before the press
  bool pressOnControl;             // else at the middle of the card
  bool releaseOnControl;           // else at the middle of the card
  std::optional<Outcome> outcome;  // none: the advert stays up
  friend void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }
};

class OverlayGestures : public AdOverlayTest, public ::testing::WithParamInterface<GestureCase> {};

// An advert ends only if the pointer goes down and comes up on a control that is not waiting. The
// outcome then depends on kind and time: Skipped for a rewarded video before its end, Closed for
// an interstitial before its end, and Watched for either one afterwards.
TEST_P(OverlayGestures, EndTheAdvertOnlyByAPressAndReleaseOnAnActiveControl) {
  const GestureCase& c = GetParam();
  // Set before the advert is shown, so that the advert starts with this delay.
  sim_.config(Network::Admob).interstitialCloseDelay = c.closeDelay;
  std::optional<Outcome> outcome;
  sim_.ShowFullScreen(Network::Admob, c.kind, [&](Outcome o) { outcome = o; });
  Frames(c.framesBefore);
  ASSERT_TRUE(overlay_.CapturesPointer());
  const Vec2 elsewhere{540, 900};
  // Taken after the frames have run, so it is the control's place at the moment of the press.
  const Vec2 control = Control();
  overlay_.Press(c.pressOnControl ? control : elsewhere);
  // While held on the control the control looks pressed (a darker fill than at rest).
  if (c.pressOnControl) {
    const FullScreenLayout layout = LayoutFullScreen(*sim_.CurrentAdvert());
    OverlayItems described;
    // Describes the same layout unpressed, as the colour to compare the overlay's own drawing
    // with.
    DescribeFullScreen(layout, false, described);
    const std::vector<OverlayItem>& resting = described.Finish();
    const std::vector<OverlayItem> now = Items();
    const OverlayItem* pressed = WithText(now, layout.controlText);
    const OverlayItem* rest = WithText(resting, layout.controlText);
    ASSERT_TRUE(pressed && rest);
    // Compares two truths: the colours must be equal if the control is still waiting and must
    // differ otherwise, so a locked control does not react to being held.
    EXPECT_EQ(pressed->color == rest->color, layout.control == AdControl::Waiting);
  }
  overlay_.Release(c.releaseOnControl ? control : elsewhere);
  // The outcome is delivered by the frame loop, so it takes a step to reach the callback.
  Frames(1);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(overlay_.CapturesPointer(), !c.outcome.has_value());
}

// Adverts run for 5 s, or 300 frames. 5 * 60 + 1 is one frame past the end; 3 * 60 + 30 is 3.5 s,
// past a lock of 3 s but before the end, hence Closed. With a delay of 10 s the control is free at
// 5.5 s all the same, because the end of the advert lifts the lock.
INSTANTIATE_TEST_SUITE_P(
    Adverts, OverlayGestures,
    ::testing::Values(GestureCase{"SkipARewardedVideo", AdKind::RewardedVideo, 0, 60, true, true,
                                  Outcome::Skipped},
                      GestureCase{"CloseARewardedVideoAfterItsEnd", AdKind::RewardedVideo, 0,
                                  5 * 60 + 1, true, true, Outcome::Watched},
                      GestureCase{"PressOnTheControlButSlideOff", AdKind::RewardedVideo, 0, 60,
                                  true, false, std::nullopt},
                      GestureCase{"PressElsewhereAndSlideOnto", AdKind::RewardedVideo, 0, 60, false,
                                  true, std::nullopt},
                      GestureCase{"TapOnTheCard", AdKind::Interstitial, 0, 60, false, false,
                                  std::nullopt},
                      GestureCase{"CloseAnInterstitialEarly", AdKind::Interstitial, 0, 60, true,
                                  true, Outcome::Closed},
                      GestureCase{"CloseAnInterstitialAfterItsEnd", AdKind::Interstitial, 0, 6 * 60,
                                  true, true, Outcome::Watched},
                      GestureCase{"ALockedInterstitialIgnoresItsControl", AdKind::Interstitial, 3,
                                  60, true, true, std::nullopt},
                      GestureCase{"AnUnlockedInterstitialCloses", AdKind::Interstitial, 3,
                                  3 * 60 + 30, true, true, Outcome::Closed},
                      GestureCase{"ADelayLongerThanTheAdvertEndsWithIt", AdKind::Interstitial, 10,
                                  5 * 60 + 30, true, true, Outcome::Watched},
                      GestureCase{"ARewardedVideoSkipsDespiteTheInterstitialDelay",
                                  AdKind::RewardedVideo, 3, 60, true, true, Outcome::Skipped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdOverlayTest, APressOnOneAdvertDoesNotEndTheNext) {
  std::optional<Outcome> first, second;
  sim_.ShowFullScreen(Network::Orvia, AdKind::RewardedVideo, [&](Outcome o) { first = o; });
  // This press belongs to the first advert and must be forgotten when that advert goes, even
  // though the pointer is still down.
  overlay_.Press(Control());
  // The first advert ends some other way while the pointer is down; another comes up.
  sim_.EndAdvert(Outcome::Watched);
  sim_.ShowFullScreen(Network::Admob, AdKind::Interstitial, [&](Outcome o) { second = o; });
  // Control now gives the second advert's control, so the release lands exactly where it would
  // count if the press had been made there.
  overlay_.Release(Control());
  Frames(1);
  EXPECT_EQ(first, Outcome::Watched);
  EXPECT_FALSE(second) << "the release of a press made on another advert closes nothing";
  EXPECT_TRUE(overlay_.CapturesPointer());
}

// Whose press it is, between the window's pointer, the overlay and the game.
class FakeOverlay : public Overlay {
 public:
  bool covering = false;
  // What reached the overlay, in order, with only the x of each position, which is enough to tell
  // the steps apart.
  std::vector<std::string> heard;
  void Describe(OverlayItems&) override {}
  bool CapturesPointer() const override { return covering; }
  void Press(Vec2 p) override { heard.push_back("press " + std::to_string(int(p.x))); }
  void Release(Vec2 p) override { heard.push_back("release " + std::to_string(int(p.x))); }
};

// The owner of a press is settled when the pointer goes down, and the release goes to the same
// side whatever the overlay does in between. In "cdgu" the overlay gets the release although it
// has gone, and in "dcu" the game gets it although the overlay has come up.
TEST(PointerOwner, TheGameGetsNoPressOrReleaseThatBeganOnTheOverlay) {
  const struct {
    const char* name;
    // Steps: 'c' the overlay comes up, 'g' it goes, 'd' pointer down, 'u' pointer up.
    const char* steps;
    const char* gameSees;  // one letter per d/u step: 'y' the game gets it, 'n' not
    std::vector<std::string> overlayHears;
  } cases[] = {
      {"NoOverlay", "dudu", "yyyy", {}},
      {"OverlayUp", "cdu", "nn", {"press 1", "release 2"}},
      {"OverlayGoesWhileHeld", "cdgu", "nn", {"press 1", "release 2"}},
      {"GamePressBeforeTheOverlay", "dcu", "yy", {}},
      {"NextPressAfterTheOverlayWent", "cdugdu", "nnyy", {"press 1", "release 2"}},
      {"TwoPressesOnTheOverlay", "cdudu", "nnnn", {"press 1", "release 2", "press 3", "release 4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOverlay overlay;
    PointerOwner owner;
    std::string seen;
    // Raised on each pointer step but not on 'c' or 'g', so the number in "press 1" or "release 2"
    // tells which pointer step was heard.
    int x = 0;
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'c':
          overlay.covering = true;
          break;
        case 'g':
          overlay.covering = false;
          break;
        case 'd':
          // Down and Up return true when the game is to handle the event; otherwise the overlay
          // has been given it.
          seen += owner.Down(&overlay, {static_cast<float>(++x), 0}) ? 'y' : 'n';
          break;
        case 'u':
          seen += owner.Up(&overlay, {static_cast<float>(++x), 0}) ? 'y' : 'n';
          break;
      }
    }
    EXPECT_EQ(seen, c.gameSees);
    EXPECT_EQ(overlay.heard, c.overlayHears);
    EXPECT_FALSE(owner.overlayHolds()) << "every press ended";
  }
}

// --- through the game's own advert requests -----------------------------------------------------

class OverlayWithControllers : public testing::AdsTest {
 protected:
  // The policy and the fill rate are set before Load, so that the first requests already run under
  // them. A fill rate of 1 leaves no request without an advert, which keeps the tests from
  // depending on chance.
  OverlayWithControllers() {
    sim_.SetUserPolicy(adsim::UserPolicy::Manual);
    sim_.ForEachConfig([](adsim::NetworkConfig& c) { c.fillRate = 1; });
    Load();
    Seconds(2);  // every network has loaded
  }
  std::vector<OverlayItem> Items() {
    OverlayItems items;
    overlay_.Describe(items);
    return items.Finish();
  }
  // Both halves happen within one frame, so the advert's clock does not move between them.
  void Tap(Vec2 at) {
    overlay_.Press(at);
    overlay_.Release(at);
  }
  // Needs an advert on screen, so the tests check CapturesPointer before they tap.
  Vec2 Control() { return LayoutFullScreen(*sim_.CurrentAdvert()).controlRect.center(); }
  AdOverlay overlay_{engine};
};

// Skipping must not run the completion callback, and closing after the end must run it exactly
// once. Each network goes through both in turn, the second time with the video loaded after the
// first was skipped.
TEST_F(OverlayWithControllers, ARewardedVideoPaysOnlyWhenClosedAfterItsEnd) {
  const struct {
    RewardedVideoAdPriority priority;
    const char* title;
  } networks[] = {{RewardedVideoAdPriority::Admob, "AdMob \u2014 rewarded video"},
                  {RewardedVideoAdPriority::Orvia, "Orvia \u2014 rewarded video"}};
  for (const auto& n : networks) {
    SCOPED_TRACE(n.title);
    testing::CompletionProbe skipped, watched;
    AdsManager::ShowRewardedVideo(n.priority, skipped.Make());
    ASSERT_TRUE(overlay_.CapturesPointer());
    EXPECT_TRUE(WithText(Items(), n.title));
    // One second into the advert, well before its end, so the control still reads Skip.
    Seconds(1);
    Tap({540, 900});  // the card is not a control
    Frames();
    EXPECT_TRUE(overlay_.CapturesPointer());
    Tap(Control());  // "Skip"
    Seconds(2);      // every report has arrived, the next video has loaded
    EXPECT_FALSE(overlay_.CapturesPointer());
    EXPECT_EQ(skipped.runs, 0);

    AdsManager::ShowRewardedVideo(n.priority, watched.Make());
    ASSERT_TRUE(overlay_.CapturesPointer());
    // The full length of the advert, after which the reward is earned but the advert still covers
    // the game.
    Seconds(5);
    EXPECT_TRUE(overlay_.CapturesPointer()) << "the player, not the clock, ends the advert";
    EXPECT_TRUE(WithText(Items(), "Reward earned"));
    Tap(Control());  // "Close"
    Seconds(2);
    EXPECT_FALSE(overlay_.CapturesPointer());
    EXPECT_EQ(watched.runs, 1);
    // Checked again at the end, since finishing the second video must not run the callback of the
    // skipped one.
    EXPECT_EQ(skipped.runs, 0);
  }
}

TEST_F(OverlayWithControllers, TheAudienceNetworkBannerFollowsItsController) {
  AudienceNetworkController& an = Audience();
  EXPECT_EQ(an.bannerPosition, 1);  // top, the controller's own default
  an.LoadBanner();
  Seconds(2);
  std::vector<BannerStrip> strips;
  // Looks up the banner's current rectangle afresh on each call. It relies on VisibleBanners
  // replacing what strips held before; otherwise an old strip would be found first after a move,
  // and one would still be found after DestroyBanner.
  const auto stripAt = [&]() -> std::optional<CanvasRect> {
    VisibleBanners(sim_, strips);
    for (const BannerStrip& b : strips) {
      if (b.network == adsim::Network::AudienceNetwork) return b.rect;
    }
    return std::nullopt;
  };
  // Asserted because the lines below dereference the result.
  ASSERT_TRUE(stripAt());
  EXPECT_FLOAT_EQ(stripAt()->y, 0);
  // Each call moves on from top to bottom to point, and the new place shows without a frame in
  // between.
  an.ChangePosition();  // to the bottom
  EXPECT_FLOAT_EQ(stripAt()->y, kCanvasHeight - 150);
  an.ChangePosition();  // to the point (0, 100)
  EXPECT_FLOAT_EQ(stripAt()->x, 0);
  // 100 units down at three canvas units each is y = 300.
  EXPECT_FLOAT_EQ(stripAt()->y, 100 * kCanvasUnitsPerDp);
  an.DestroyBanner();
  EXPECT_FALSE(stripAt());
}

// Only an opaque rectangle over all of the canvas hides what lies under it; the last one counts.
TEST(CoveringItem, OnlyAnOpaqueRectangleOverTheWholeCanvasHidesTheGame) {
  const CanvasRect all{0, 0, kCanvasWidth, kCanvasHeight};
  const auto item = [](CanvasRect rect, float alpha, OverlayItem::Shape shape) {
    OverlayItem o;
    o.rect = rect;
    o.color = {0, 0, 0, alpha};
    o.shape = shape;
    return o;
  };
  using S = OverlayItem::Shape;
  const OverlayItem covers = item(all, 1, S::Rect);
  const OverlayItem seeThrough = item(all, 0.94f, S::Rect);
  // Opaque and full size, but its rounded corners would let the game show through.
  const OverlayItem rounded = item(all, 1, S::Rounded);
  // One canvas unit short at the bottom, which is enough to leave part of the game visible.
  const OverlayItem short_ = item({0, 0, kCanvasWidth, kCanvasHeight - 1}, 1, S::Rect);
  // Reaches 10 units past every edge: covering more than the canvas counts as covering it.
  const OverlayItem bigger = item({-10, -10, kCanvasWidth + 20, kCanvasHeight + 20}, 1, S::Rect);
  // -1 stands for no covering item, so that index 0 can mean the first.
  EXPECT_EQ(CoveringItem({}), -1);
  EXPECT_EQ(CoveringItem({seeThrough, rounded, short_}), -1);
  EXPECT_EQ(CoveringItem({covers}), 0);
  EXPECT_EQ(CoveringItem({bigger, seeThrough}), 0);
  // Items 0 and 2 both cover the canvas; the later one is the answer, as it hides the earlier. The
  // translucent item 3 lies on top but hides nothing.
  EXPECT_EQ(CoveringItem({covers, short_, covers, seeThrough}), 2);
}

}  // namespace
}  // namespace slap::app
