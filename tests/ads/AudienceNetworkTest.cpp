/*
 * Checks how the Audience Network controller loads, shows and replaces its interstitial, rewarded
 * video and banner. A test plays the network: it takes the advert the controller holds, sends a
 * report through it, runs Frames to deliver the report and then reads the controller's fields, the
 * log and the number of adverts made. Each reload makes a new advert object, so tests keep a
 * pointer to the old one to see that it was disposed and that another took its place.
 */
#include "ads/AdsTestFixture.h"

namespace slap::testing {
namespace {

using adsim::Outcome;
using adsim::audience::AdPosition;

class AudienceTest : public AdsTest {
 protected:
  // After this the start step has run, so each test begins with one interstitial and one rewarded
  // video requested and waiting, and no banner.
  AudienceTest() {
    Scripted();
    Load();
  }
  adsim::audience::Sdk& Sdk() { return sim_.audience(); }
  AudienceNetworkController& An() { return Audience(); }
};

TEST_F(AudienceTest, StartLoadsBothAdvertsRegisteredWithItsObject) {
  ASSERT_EQ(Sdk().interstitialsMade(), 1u);
  ASSERT_EQ(Sdk().rewardedVideosMade(), 1u);
  EXPECT_EQ(Lines("Loaing interstitial"), 1u);
  EXPECT_EQ(Simulated(An().interstitialAd)->placementId(), "test-audience-interstitial");
  EXPECT_TRUE(Simulated(An().interstitialAd)->registered());
  // Initialised only means that the object exists, which holds from the start; loaded becomes true
  // once the network's report has been delivered.
  EXPECT_TRUE(An().IsRewardedAdObjectInitialised());
  EXPECT_FALSE(An().IsRewardedAdLoaded());
  Simulated(An().interstitialAd)->CompleteLoad();
  Simulated(An().rewardedVideoAd)->CompleteLoad();
  Frames();
  EXPECT_TRUE(An().isInterstitialLoaded);
  EXPECT_TRUE(An().IsRewardedAdLoaded());
  EXPECT_EQ(Lines("Interstitial ad loaded."), 1u);
  EXPECT_EQ(Lines("RewardedVideo ad loaded."), 1u);
}

// Expects a new interstitial after every failure, after a show with nothing loaded, and after a
// close.
TEST_F(AudienceTest, InterstitialFailuresRetryWithoutLimitAndClosesReload) {
  for (int i = 1; i <= 6; ++i) {
    Simulated(An().interstitialAd)->FailLoad("No fill");
    Frames();
    // One interstitial comes from the start and one from each failure: 2 after the first round, 7
    // after the sixth.
    EXPECT_EQ(Sdk().interstitialsMade(), static_cast<size_t>(i + 1));
  }
  EXPECT_EQ(Lines("Interstitial ad failed to load with error: No fill"), 6u);
  EXPECT_FALSE(An().ShowInterstitial());
  // The refused show asked for a new advert itself, which takes the count from 7 to 8.
  EXPECT_EQ(Sdk().interstitialsMade(), 8u);
  // The failed ones are let go: only the controller's current one and the newest are kept.
  EXPECT_LE(Sdk().interstitials().size(), 2u);

  Simulated(An().interstitialAd)->CompleteLoad();
  Frames();
  // Kept before the show, because the close puts a new advert into the controller's field.
  auto shown = Simulated(An().interstitialAd);
  EXPECT_TRUE(An().ShowInterstitial());
  // The flag drops at the show, not at the close, so a second show cannot count on the same
  // advert.
  EXPECT_FALSE(An().isInterstitialLoaded);
  sim_.EndAdvert(Outcome::Closed);
  Frames();
  EXPECT_EQ(Lines("Interstitial ad did close."), 1u);
  EXPECT_TRUE(shown->disposed());
  EXPECT_NE(Simulated(An().interstitialAd), shown);
}

TEST_F(AudienceTest, RewardedCompletionRunsAtCloseOnceWatchedOrNot) {
  auto video = Simulated(An().rewardedVideoAd);
  video->CompleteLoad();
  Frames();
  CompletionProbe probe;
  An().ShowRewardedVideo(probe.Make());
  EXPECT_FALSE(An().IsRewardedAdLoaded());
  // Closed, not Watched: this controller pays at the close report, whatever the player saw of the
  // video.
  sim_.EndAdvert(Outcome::Closed);
  Frames();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(Lines("Rewarded video ad did close."), 1u);
  EXPECT_TRUE(video->disposed());
  ASSERT_NE(Simulated(An().rewardedVideoAd), video);
  // A second close report of the new video pays nothing more.
  Simulated(An().rewardedVideoAd)->SendClose();
  Frames();
  EXPECT_EQ(probe.runs, 1);
}

TEST_F(AudienceTest, RewardedFailuresOnlyLogAndUnvalidatedRewardsReload) {
  Simulated(An().rewardedVideoAd)->FailLoad("Invalid identifier");
  Frames();
  EXPECT_EQ(Lines("RewardedVideo ad failed to load with error: Invalid identifier"), 1u);
  // Still the one from the start. A failed rewarded video is not requested again, unlike an
  // interstitial; the next show or an unvalidated reward does that.
  EXPECT_EQ(Sdk().rewardedVideosMade(), 1u);

  CompletionProbe probe;
  An().ShowRewardedVideo(probe.Make());  // nothing loaded: a new load, nothing kept
  EXPECT_EQ(Sdk().rewardedVideosMade(), 2u);
  // The completion is dropped when nothing is loaded, so it cannot be paid by a later video.
  EXPECT_FALSE(An().onRewardedVideoCompleted);

  Simulated(An().rewardedVideoAd)->SendNotValidated();
  Frames();
  EXPECT_EQ(Sdk().rewardedVideosMade(), 3u);
  EXPECT_EQ(Lines("Rewarded video ad not validated, or no response from server"), 1u);
}

// Positions are numbers: 1 is the top, 2 the bottom and 0 a fixed point. ChangePosition walks 1,
// 2, 0 and back to 1.
TEST_F(AudienceTest, BannerCyclesTopBottomPointTop) {
  An().LoadBanner();
  EXPECT_EQ(Lines("Loaing banner"), 1u);
  auto banner = Simulated(An().adView);
  ASSERT_TRUE(banner);
  EXPECT_EQ(An().currentAdViewPosition, 1);
  // Loading does not show the banner; it appears once the loaded report is delivered.
  EXPECT_FALSE(banner->shown());
  banner->CompleteLoad();
  Frames();
  EXPECT_EQ(Lines("Banner loaded."), 1u);
  EXPECT_EQ(An().currentScreenOrientation, ScreenOrientation::Portrait);
  EXPECT_TRUE(banner->shown());
  EXPECT_EQ(banner->position(), AdPosition::Top);

  An().ChangePosition();
  EXPECT_FALSE(banner->atPoint());
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
  EXPECT_EQ(An().currentAdViewPosition, 2);
  An().ChangePosition();
  EXPECT_TRUE(banner->atPoint());
  EXPECT_EQ(banner->x(), 0.0);
  EXPECT_EQ(banner->y(), 100.0);
  EXPECT_EQ(An().currentAdViewPosition, 0);
  An().ChangePosition();
  EXPECT_FALSE(banner->atPoint());
  EXPECT_EQ(banner->position(), AdPosition::Top);
  EXPECT_EQ(An().currentAdViewPosition, 1);

  // Remembered to prove that the refused positions below, and the change from an unknown one, do
  // not place the banner again.
  const int shows = banner->showCalls();
  for (int outside : {3, -1, 7}) {
    An().setAdViewPosition(outside);
    EXPECT_EQ(An().currentAdViewPosition, 1);
  }
  // From an unknown position there is no next one.
  An().currentAdViewPosition = 5;
  An().ChangePosition();
  EXPECT_EQ(An().currentAdViewPosition, 5);
  EXPECT_EQ(banner->showCalls(), shows);
}

TEST_F(AudienceTest, TurningTheScreenPlacesTheBannerAgainOncePerTurn) {
  // No banner yet: a turn changes nothing.
  engine.device().SetOrientation(ScreenOrientation::LandscapeLeft);
  engine.NotifyScreenRectChanged();
  // The orientation is empty until a banner has been placed, so there is nothing yet to compare a
  // turn with.
  EXPECT_FALSE(An().currentScreenOrientation);

  // Turned back before loading, so that the banner records Portrait as its first orientation.
  engine.device().SetOrientation(ScreenOrientation::Portrait);
  An().bannerPosition = 2;
  An().LoadBanner();
  auto banner = Simulated(An().adView);
  banner->CompleteLoad();
  Frames();
  ASSERT_EQ(banner->showCalls(), 1);
  EXPECT_EQ(banner->position(), AdPosition::Bottom);

  // The notice alone is not enough: the banner is placed again only if the orientation differs
  // from the recorded one. The show count therefore goes 1, 1, 2, 2, 3 through the steps of this
  // test.
  engine.NotifyScreenRectChanged();  // resized, not turned
  EXPECT_EQ(banner->showCalls(), 1);
  engine.device().SetOrientation(ScreenOrientation::LandscapeRight);
  engine.NotifyScreenRectChanged();
  EXPECT_EQ(banner->showCalls(), 2);
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
  EXPECT_EQ(An().currentScreenOrientation, ScreenOrientation::LandscapeRight);
  engine.NotifyScreenRectChanged();
  EXPECT_EQ(banner->showCalls(), 2);
  engine.device().SetOrientation(ScreenOrientation::Portrait);
  engine.NotifyScreenRectChanged();
  EXPECT_EQ(banner->showCalls(), 3);
}

TEST_F(AudienceTest, BannerFailuresReloadAndDestructionDisposesEverything) {
  An().LoadBanner();
  auto first = Simulated(An().adView);
  first->FailLoad("No fill");
  Frames();
  EXPECT_EQ(Lines("Banner failed to load with error: No fill"), 1u);
  EXPECT_TRUE(first->disposed());
  ASSERT_NE(Simulated(An().adView), first);
  An().DestroyBanner();
  EXPECT_TRUE(Simulated(An().adView)->disposed());
  // Destroying disposes the banner but leaves the reference in the controller.
  EXPECT_TRUE(Simulated(An().adView));

  // Both are fetched before the destruction, since asking for the controller afterwards would
  // create a new one.
  auto interstitial = Simulated(An().interstitialAd);
  auto video = Simulated(An().rewardedVideoAd);
  engine.Destroy(An().object());
  Frames();
  EXPECT_TRUE(interstitial->disposed());
  EXPECT_TRUE(video->disposed());
  // A disposed advert reports nothing.
  interstitial->CompleteLoad();
  Frames();
  EXPECT_EQ(Lines("Interstitial ad loaded."), 0u);
}

}  // namespace
}  // namespace slap::testing
