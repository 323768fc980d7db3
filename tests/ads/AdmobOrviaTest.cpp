/*
 * Drives the AdMob and Orvia controllers against simulated SDKs and checks their requests, log
 * lines and reward completions. The fixtures choose scripted mode before anything loads, so
 * adverts fill, fail and end when a test says so. A test then loads, which starts the controllers,
 * sends simulator events and runs frames before it looks at the controllers' reactions. Online
 * state and settings have to be set before the load, because the start reads them.
 */
#include "ads/AdsTestFixture.h"

namespace slap::testing {
namespace {

using adsim::Outcome;
using adsim::admob::AdState;
using adsim::orvia::ShowResult;

class AdmobTest : public AdsTest {
 protected:
  AdmobTest() { Scripted(); }
};

TEST_F(AdmobTest, StartOnlineRequestsAnInterstitialAndARewardedVideo) {
  Load();
  AdmobAdsController& admob = Admob();
  ASSERT_TRUE(Simulated(admob.interstitial));
  EXPECT_EQ(Simulated(admob.interstitial)->adUnitId(), "test-admob-interstitial");
  EXPECT_EQ(Simulated(admob.interstitial)->state(), AdState::Loading);
  ASSERT_TRUE(Simulated(admob.interstitial)->lastRequest());
  EXPECT_EQ(Simulated(admob.interstitial)->lastRequest()->childDirected(),
            std::optional<bool>(false));
  ASSERT_TRUE(Simulated(admob.rewardBasedVideo));
  // The rewarded video is one object held by the SDK, so the tests count load requests on it,
  // whereas interstitials and banners are counted as objects made.
  EXPECT_EQ(Simulated(admob.rewardBasedVideo), sim_.admob().RewardedVideoObject());
  EXPECT_EQ(Simulated(admob.rewardBasedVideo)->lastAdUnitId(), "test-admob-rewarded");
  // Unset rather than false: the video request carries no child-directed value, unlike the
  // interstitial's.
  EXPECT_EQ(Simulated(admob.rewardBasedVideo)->lastRequest()->childDirected(), std::nullopt);
  EXPECT_EQ(Simulated(admob.rewardBasedVideo)->loadRequests(), 1);
  EXPECT_EQ(admob.bannerPosition, 0);
}

TEST_F(AdmobTest, StartOfflineRequestsNothingAndNothingIsLoaded) {
  SetOnline(false);
  Load();
  // Back online before the checks, so the empty results come from the offline start and not from
  // the present state.
  SetOnline(true);
  EXPECT_FALSE(Simulated(Admob().interstitial));
  EXPECT_FALSE(Simulated(Admob().rewardBasedVideo));
  EXPECT_FALSE(Admob().IsRewardedVideoLoaded());
  EXPECT_FALSE(Admob().IsInterstitialLoaded());
  EXPECT_EQ(sim_.admob().interstitialsMade(), 0u);
}

TEST_F(AdmobTest, ShowingBeforeTheLoadStartsAnotherLoadAndShowsNothing) {
  Load();
  auto first = Simulated(Admob().interstitial);
  Admob().ShowInterstitial();
  // One made at start and one by the early show, which replaces the unfinished first.
  EXPECT_EQ(sim_.admob().interstitialsMade(), 2u);
  EXPECT_NE(Simulated(Admob().interstitial), first);
  EXPECT_EQ(Simulated(Admob().interstitial)->state(), AdState::Loading);
  EXPECT_EQ(first->showRequests(), 0);
  EXPECT_FALSE(sim_.CurrentAdvert());
}

TEST_F(AdmobTest, ThreeBannerRetriesThenOnlyTheLogLineCountedApartFromInterstitials) {
  Load();
  AdsManager::ShowAdmobBanner(1);
  // Five failures against a limit of three: failures 1 to 3 each make a new banner and raise the
  // counter, while 4 and 5 add only a log line and leave it at 3.
  for (int failure = 1; failure <= 5; ++failure) {
    const size_t banners = sim_.admob().bannersMade();
    Simulated(Admob().bannerView)->FailLoad("No fill");
    Frames();
    EXPECT_EQ(Lines("Banner Failed to load: No fill"), static_cast<size_t>(failure));
    const bool retried = failure <= 3;
    EXPECT_EQ(sim_.admob().bannersMade(), banners + (retried ? 1 : 0)) << failure;
    EXPECT_EQ(Admob().bannerRecheckCounter, std::min(failure, 3));
    // Retries keep the requested position.
    EXPECT_EQ(Simulated(Admob().bannerView)->position(), 1);
  }
  // This is the peak over the whole run, so it also catches a retry that overlaps the banner it
  // replaces.
  EXPECT_LE(sim_.admob().mostLiveBanners(), 1);
  EXPECT_EQ(Admob().interRecheckCounter, 0);

  // The interstitial has retries of its own.
  for (int failure = 1; failure <= 4; ++failure) {
    const size_t interstitials = sim_.admob().interstitialsMade();
    Simulated(Admob().interstitial)->FailLoad("Offline");
    Frames();
    EXPECT_EQ(Lines("Interstitial Failed to load: Offline"), static_cast<size_t>(failure));
    EXPECT_EQ(sim_.admob().interstitialsMade(), interstitials + (failure <= 3 ? 1 : 0));
  }
  // The fourth failure made no new interstitial, and the counter stops at the limit.
  EXPECT_EQ(Admob().interRecheckCounter, 3);

  // Requests made for other reasons are neither counted nor blocked.
  const size_t banners = sim_.admob().bannersMade();
  AdsManager::ShowAdmobBanner(1);
  EXPECT_EQ(sim_.admob().bannersMade(), banners + 1);
  Simulated(Admob().interstitial)->CompleteLoad();
  Admob().ShowInterstitial();
  sim_.EndAdvert(Outcome::Closed);
  // Read before the frames run, so the one added below is the request that follows the close.
  const size_t interstitials = sim_.admob().interstitialsMade();
  Frames();
  EXPECT_EQ(Lines("Interstitial Closed event received."), 1u);
  EXPECT_EQ(sim_.admob().interstitialsMade(), interstitials + 1);
  // Both counters are still at the limit: neither the successful load nor the fresh banner request
  // has reset them.
  EXPECT_EQ(Admob().interRecheckCounter, 3);
  EXPECT_EQ(Admob().bannerRecheckCounter, 3);
}

TEST_F(AdmobTest, EveryBannerRequestReplacesTheBannerBeforeIt) {
  Load();
  for (int position = 0; position <= 6; ++position) {
    auto before = Simulated(Admob().bannerView);
    Admob().RequestAndShowBanner(position);
    // Empty in the first round, since loading the scene asks for no banner.
    if (before) {
      EXPECT_TRUE(before->destroyed());
    }
    EXPECT_EQ(Admob().bannerPosition, position);
    EXPECT_EQ(Simulated(Admob().bannerView)->size().width, 320);
    EXPECT_EQ(Simulated(Admob().bannerView)->size().height, 50);
    EXPECT_EQ(Simulated(Admob().bannerView)->lastRequest()->childDirected(),
              std::optional<bool>(false));
  }
  EXPECT_EQ(sim_.admob().liveBanners(), 1);
  // A peak of 1 after seven requests means each old banner is destroyed before the next one is
  // made.
  EXPECT_EQ(sim_.admob().mostLiveBanners(), 1);
  Simulated(Admob().bannerView)->CompleteLoad();
  // The SDK shows it once loaded.
  EXPECT_TRUE(Simulated(Admob().bannerView)->visible());
  Simulated(Admob().bannerView)->SendClosed();
  Frames();
  EXPECT_EQ(Lines("Banner Closed event received."), 1u);
}

// Every match asks for a banner anew; the SDK must let the old ones go, or a long run keeps
// every banner view it ever made.
TEST_F(AdmobTest, ReplacedBannersAreLetGo) {
  Load();
  for (int i = 0; i < 50; ++i) Admob().RequestAndShowBanner(i % 2);
  EXPECT_EQ(sim_.admob().bannersMade(), 50u);
  // The bound leaves room for one replaced banner besides the current one.
  EXPECT_LE(sim_.admob().banners().size(), 2u);
  EXPECT_EQ(sim_.admob().lastBanner(), Simulated(Admob().bannerView));
}

TEST_F(AdmobTest, DestroyedBannerStaysAndShowHiddenBannerAddressesIt) {
  Load();
  Admob().ShowHiddenBanner();  // no banner yet: a new one at the last position
  ASSERT_TRUE(Simulated(Admob().bannerView));
  EXPECT_EQ(Simulated(Admob().bannerView)->position(), 0);
  Admob().DestroyBanner();
  auto destroyed = Simulated(Admob().bannerView);
  EXPECT_TRUE(destroyed->destroyed());
  Admob().ShowHiddenBanner();
  // The controller still holds the destroyed view, so it counts as an existing banner: no second
  // one is made, and the old one does not become visible again.
  EXPECT_EQ(Simulated(Admob().bannerView), destroyed);
  EXPECT_EQ(sim_.admob().bannersMade(), 1u);
  EXPECT_FALSE(destroyed->visible());
}

TEST_F(AdmobTest, WatchedVideoPaysOnceLogsAwardedAndRequestsTwoLoads) {
  Load();
  auto video = Simulated(Admob().rewardBasedVideo);
  video->CompleteLoad();
  CompletionProbe first, second;
  Admob().ShowRewardBasedVideo(first.Make());
  // Taken after the show, so the difference below holds only the loads caused by the advert's end.
  const int loads = video->loadRequests();
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(Lines("awarded"), 1u);
  // A skipped video brings one load; the reward adds the second.
  EXPECT_EQ(video->loadRequests(), loads + 2);
  // A repeated reward report finds the completion spent.
  video->SendRewarded();
  Frames();
  EXPECT_EQ(first.runs, 1);
  // The log line follows each reward report, whether or not a completion is left to run.
  EXPECT_EQ(Lines("awarded"), 2u);

  video->CompleteLoad();
  Admob().ShowRewardBasedVideo(second.Make());
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  // The second completion took the place of the spent first one, which does not run again.
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 1);
  // Handlers were attached once for the whole run.
  EXPECT_EQ(video->rewardedHandlers(), 1u);
  EXPECT_EQ(video->closedHandlers(), 1u);
}

TEST_F(AdmobTest, SkippedVideoPaysNothingAndReloadsOnce) {
  Load();
  auto video = Simulated(Admob().rewardBasedVideo);
  video->CompleteLoad();
  CompletionProbe probe;
  Admob().ShowRewardBasedVideo(probe.Make());
  const int loads = video->loadRequests();
  sim_.EndAdvert(Outcome::Skipped);
  Frames();
  EXPECT_EQ(probe.runs, 0);
  EXPECT_EQ(Lines("awarded"), 0u);
  // Without a reward only one load follows.
  EXPECT_EQ(video->loadRequests(), loads + 1);
}

TEST_F(AdmobTest, NotLoadedVideoLogsAndLoadsWithoutKeepingTheCompletion) {
  Load();
  CompletionProbe kept, refused;
  auto video = Simulated(Admob().rewardBasedVideo);
  video->CompleteLoad();
  Admob().ShowRewardBasedVideo(kept.Make());
  // While it plays nothing is loaded: the next request is refused.
  const int loads = video->loadRequests();
  Admob().ShowRewardBasedVideo(refused.Make());
  EXPECT_EQ(Lines("Rewarded video not ready yet."), 1u);
  // The refused request still asks for a load.
  EXPECT_EQ(video->loadRequests(), loads + 1);
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  // The refusal left the stored completion alone, so the playing video pays the caller that
  // started it.
  EXPECT_EQ(kept.runs, 1);
  EXPECT_EQ(refused.runs, 0);
}

TEST_F(AdmobTest, VideoShownWithoutCompletionPaysNoEarlierOne) {
  Load();
  auto video = Simulated(Admob().rewardBasedVideo);
  video->CompleteLoad();
  CompletionProbe probe;
  Admob().ShowRewardBasedVideo(probe.Make());
  sim_.EndAdvert(Outcome::Skipped);
  Frames();
  video->CompleteLoad();
  Admob().ShowRewardBasedVideo();
  // The skip left the first completion unspent; showing without one clears it, or the next watched
  // video would pay for the skipped one.
  EXPECT_FALSE(Admob().onRewarded);
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 0);
  // The reward did arrive, so the zero above is not for want of a report.
  EXPECT_EQ(Lines("awarded"), 1u);
}

TEST_F(AdmobTest, CompletionOfADestroyedOwnerStopsOnTheLoggedFault) {
  Load();
  auto video = Simulated(Admob().rewardBasedVideo);
  video->CompleteLoad();
  auto& owner = engine.CreateObject("Owner").AddComponent<CompletionOwner>();
  CompletionProbe probe;
  Admob().ShowRewardBasedVideo(probe.Owned(owner));
  Load("Empty");  // the owner's scene goes
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  // The completion is entered once and stops only when it meets its destroyed owner.
  EXPECT_EQ(probe.runs, 1);
  EXPECT_TRUE(Logged("CompletionOwner (destroyed) (AdmobAdsController reward completion stopped)"));
  // The controller's own work after the completion still happened.
  EXPECT_EQ(Lines("awarded"), 1u);
}

// --- Orvia -------------------------------------------------------------------------------------

class OrviaTest : public AdsTest {
 protected:
  OrviaTest() { Scripted(); }
  // Load comes first because the controller's start is what calls initialise; only then can the
  // test complete it and fill both placements.
  void Ready() {
    Load();
    sim_.orvia().CompleteInitialization(true);
    sim_.orvia().SetReady("video", true);
    sim_.orvia().SetReady("rewardedVideo", true);
  }
};

TEST_F(OrviaTest, StartInitialisesWithGameIdAndTestMode) {
  settings_.orviaTestMode = false;
  Load();
  EXPECT_EQ(sim_.orvia().initializeCalls(), 1);
  EXPECT_EQ(sim_.orvia().gameId(), "test-orvia-game");
  EXPECT_FALSE(sim_.orvia().testMode());
  // Initialisation has been requested but not completed, and no placement is filled yet.
  EXPECT_FALSE(Orvia().IsRewardedVideoAvailable());
  sim_.orvia().CompleteInitialization(true);
  sim_.orvia().SetReady("rewardedVideo", true);
  EXPECT_TRUE(Orvia().IsRewardedVideoAvailable());
  // Readiness belongs to each placement: filling the rewarded one does not make the interstitial
  // available.
  EXPECT_FALSE(Orvia().IsInterstitialAvailable());
}

TEST_F(OrviaTest, StartedOfflineItAnswersNotReadyAllRunAndTheFacadeFallsBackToAdmob) {
  // Orvia runs by itself here, so nothing but the missing initialisation keeps it empty.
  sim_.config(adsim::Network::Orvia).scripted = false;
  SetOnline(false);
  Load();
  SetOnline(true);
  // A minute online gives an unscripted simulator time to fill, and shows that the controller does
  // not initialise late.
  Seconds(60);
  EXPECT_EQ(sim_.orvia().initializeCalls(), 0);
  EXPECT_FALSE(Orvia().IsInterstitialAvailable());
  EXPECT_FALSE(Orvia().IsRewardedVideoAvailable());

  // AdMob started offline as well; give it adverts by hand.
  Admob().RequestInterstitial();
  Simulated(Admob().interstitial)->CompleteLoad();
  Admob().RequestRewardBasedVideo();
  Simulated(Admob().rewardBasedVideo)->CompleteLoad();
  // Orvia is asked for first but has nothing ready, so the facade turns to AdMob.
  AdsManager::ShowInterstitial(InterstitialAdPriority::Orvia);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.CurrentAdvert()->network, adsim::Network::Admob);
  EXPECT_EQ(sim_.CurrentAdvert()->kind, adsim::AdKind::Interstitial);
  // Ended here so that the advert checked next can only be the video.
  sim_.EndAdvert(Outcome::Closed);

  CompletionProbe probe;
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, probe.Make());
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.CurrentAdvert()->network, adsim::Network::Admob);
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_FALSE(Orvia().IsRewardedVideoAvailable());
}

TEST_F(OrviaTest, FinishedPaysOnceSkippedAndFailedOnlyLog) {
  Ready();
  CompletionProbe probe;
  Orvia().ShowRewardedVideo(probe.Make());
  // Showing uses up the placement, which has to be filled again before another show.
  EXPECT_FALSE(Orvia().IsRewardedVideoAvailable());
  sim_.EndAdvert(Outcome::Skipped);
  Frames();
  EXPECT_EQ(Lines("Rewarded ad skipped by the user"), 1u);
  EXPECT_EQ(probe.runs, 0);
  sim_.orvia().SendFinish(ShowResult::Failed);
  Frames();
  EXPECT_EQ(Lines("Rewarded ad failed to show"), 1u);
  // Neither the skip nor the failure spends the completion; it stays stored for the finish sent
  // next.
  EXPECT_EQ(probe.runs, 0);
  sim_.orvia().SendFinish(ShowResult::Finished);
  // Two finishes before any frame runs: both are logged, but the first spends the completion.
  sim_.orvia().SendFinish(ShowResult::Finished);
  Frames();
  EXPECT_EQ(Lines("Rewarded ad finished successfully"), 2u);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_FALSE(Orvia().onRewarded);
}

TEST_F(OrviaTest, NotReadyLeavesTheStoredCompletionAndPromoContentShowsNothing) {
  Ready();
  CompletionProbe stored, refused;
  Orvia().ShowRewardedVideo(stored.Make());
  sim_.EndAdvert(Outcome::Skipped);
  Frames();
  // The placement refills later; until then a request changes nothing.
  Orvia().ShowRewardedVideo(refused.Make());
  EXPECT_FALSE(sim_.CurrentAdvert());
  sim_.orvia().SendFinish(ShowResult::Finished);
  Frames();
  // A late finish pays the completion stored by the first show, so the refused request did not
  // overwrite it.
  EXPECT_EQ(stored.runs, 1);
  EXPECT_EQ(refused.runs, 0);

  sim_.orvia().SetReady("video", true);
  sim_.orvia().SetPromoContent("video", true);
  Orvia().ShowInterstitial();
  // The placement is ready, yet promo content alone keeps the interstitial from showing.
  EXPECT_FALSE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.orvia().shows("video"), 0);
  sim_.orvia().SetPromoContent("video", false);
  Orvia().ShowInterstitial();
  EXPECT_EQ(sim_.orvia().shows("video"), 1);
}

TEST_F(OrviaTest, VideoWithoutCompletionClearsTheStoredOne) {
  Ready();
  CompletionProbe probe;
  Orvia().ShowRewardedVideo(probe.Make());
  sim_.EndAdvert(Outcome::Closed);
  Frames();
  // The first show emptied the placement; without a refill the next request would be refused and
  // leave the old completion stored.
  sim_.orvia().SetReady("rewardedVideo", true);
  Orvia().ShowRewardedVideo();
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(Lines("Rewarded ad finished successfully"), 1u);
  // The finish was logged, yet the earlier completion was cleared by the show that brought none.
  EXPECT_EQ(probe.runs, 0);
}

}  // namespace
}  // namespace slap::testing
