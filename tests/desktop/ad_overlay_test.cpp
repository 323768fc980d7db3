// The simulated adverts as the window shows them: the banner where the game put it, and the
// full-screen advert that covers the game until the player closes it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/AdOverlay.h"
#include "core/Engine.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"

namespace slap::app {
namespace {

using adsim::AdKind;
using adsim::AdSim;
using adsim::Network;
using adsim::Outcome;

class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() : scope_(engine_), sim_(AdSim::Of(engine_)) {
    sim_.SetDelivery(AdSim::Delivery::FrameLoop);
    sim_.SetUserPolicy(adsim::UserPolicy::Manual);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Step(1.0 / 60);
  }
  std::vector<OverlayItem> Items() {
    std::vector<OverlayItem> items;
    overlay_.Describe(items);
    return items;
  }

  Engine engine_;
  Engine::Scope scope_;
  AdSim& sim_;
  AdOverlay overlay_{engine_};
};

TEST_F(AdOverlayTest, ABannerShowsOnlyOnceLoadedAndWhereTheGamePutIt) {
  const struct {
    int position;
    float x, y;  // top-left of a 320 x 50 point banner on the 1080-wide canvas (960 x 150)
  } cases[] = {{0, 60, 0}, {1, 60, 1770}, {2, 0, 0}, {3, 120, 0}, {5, 120, 1770}, {6, 60, 885}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto banner =
        sim_.admob().CreateBannerView("banner-unit", adsim::admob::kStandardBanner, c.position);
    EXPECT_TRUE(Items().empty()) << "a banner that has not loaded shows nothing";
    banner->LoadAd(adsim::admob::AdRequest::Builder().Build());
    banner->CompleteLoad();
    const std::vector<OverlayItem> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].rect.x, c.x);
    EXPECT_FLOAT_EQ(items[0].rect.y, c.y);
    EXPECT_FLOAT_EQ(items[0].rect.w, 960);
    EXPECT_FLOAT_EQ(items[0].rect.h, 150);
    EXPECT_FALSE(overlay_.CapturesPointer()) << "a banner leaves the game playable";
    banner->Hide();
    EXPECT_TRUE(Items().empty());
    banner->Destroy();
  }
}

TEST_F(AdOverlayTest, AFullScreenAdvertCoversTheGameUntilItsCloseControlIsTapped) {
  std::optional<Outcome> outcome;
  sim_.ShowFullScreen(Network::Chartboost, AdKind::RewardedVideo, [&](Outcome o) { outcome = o; });
  EXPECT_TRUE(overlay_.CapturesPointer());
  const std::vector<OverlayItem> items = Items();
  ASSERT_FALSE(items.empty());
  EXPECT_FLOAT_EQ(items[0].rect.w, kCanvasWidth);
  EXPECT_FLOAT_EQ(items[0].rect.h, kCanvasHeight);
  bool saysNetwork = false, countsDown = false;
  for (const OverlayItem& item : items) {
    saysNetwork |= item.text.find("Chartboost") != std::string::npos;
    countsDown |= item.text == "Reward in 5 s";
  }
  EXPECT_TRUE(saysNetwork);
  EXPECT_TRUE(countsDown);

  overlay_.Tap({540, 1500});  // anywhere but the close control
  EXPECT_TRUE(overlay_.CapturesPointer());
  EXPECT_FALSE(outcome);

  Frames(60);  // one second watched of five: closing now is closing early
  overlay_.Tap(AdOverlay::kClose.center());
  EXPECT_FALSE(overlay_.CapturesPointer());
  Frames(1);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, Outcome::Closed);
}

TEST_F(AdOverlayTest, ClosingAfterTheWholeAdvertCountsAsWatched) {
  std::optional<Outcome> outcome;
  sim_.ShowFullScreen(Network::Admob, AdKind::Interstitial, [&](Outcome o) { outcome = o; });
  Frames(6 * 60);
  bool done = false;
  for (const OverlayItem& item : Items()) done |= item.text == "Done";
  EXPECT_TRUE(done);
  overlay_.Tap(AdOverlay::kClose.center());
  Frames(1);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, Outcome::Watched);
}

}  // namespace
}  // namespace slap::app
