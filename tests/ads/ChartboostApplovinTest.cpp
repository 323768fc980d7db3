/*
 * Checks the Chartboost and AppLovin controllers against scripted networks. The Chartboost tests
 * read the SDK's cache log to tell which adverts the controller asked for itself, with automatic
 * caching on and off, and follow its stored completion and its event subscriptions. The AppLovin
 * tests send events as plain strings to the listener and watch the delayed preload, the limit on
 * reloads and the payment of rewards. Neither fixture loads the scene, because several tests must
 * first change the settings or the connection, which take effect when the controllers start.
 */
#include <vector>

#include "ads/AdsTestFixture.h"

namespace slap::testing {
namespace {

using adsim::AdKind;
using adsim::Outcome;
using adsim::chartboost::ImpressionError;
using CacheLog = std::vector<std::pair<AdKind, std::string>>;

class ChartboostTest : public AdsTest {
 protected:
  ChartboostTest() { Scripted(); }
  adsim::chartboost::Sdk& Sdk() { return sim_.chartboost(); }
};

// With automatic caching on, initialising, showing and closing leave the cache log empty; only a
// failed load makes the controller ask.
TEST_F(ChartboostTest, WithAutomaticCachingTheControllerOnlyAsksAfterFailures) {
  Load();
  EXPECT_TRUE(Sdk().autoCache());
  EXPECT_EQ(Sdk().autoCacheCalls(), 1);
  Sdk().CompleteInitialization(true);
  Frames();
  EXPECT_EQ(Lines("didInitialize: True"), 1u);
  EXPECT_TRUE(Sdk().cacheLog().empty());

  // The SDK cached by itself; show and close both kinds: still nothing asked by the controller.
  Sdk().CompleteCache(AdKind::Interstitial);
  Sdk().CompleteCache(AdKind::RewardedVideo);
  Frames();
  EXPECT_TRUE(Chartboost().isInterstialAvailable());
  Chartboost().ShowInterstitial();
  sim_.EndAdvert(Outcome::Closed);
  Chartboost().ShowRewardedVideo([] {});
  sim_.EndAdvert(Outcome::Watched);
  // One run of frames delivers the reports of both adverts, the interstitial closed and the video
  // watched.
  Frames();
  EXPECT_EQ(Lines("didCloseInterstitial: Default"), 1u);
  EXPECT_EQ(Lines("didCompleteRewardedVideo: reward 10 at location Default"), 1u);
  EXPECT_EQ(Lines("didCloseRewardedVideo: Default"), 1u);
  EXPECT_TRUE(Sdk().cacheLog().empty());
  // Shown, and still said to be available.
  EXPECT_TRUE(Chartboost().isInterstialAvailable());

  // One cache request per failure, whatever the setting, without limit.
  for (int i = 1; i <= 5; ++i) {
    Sdk().FailCache(AdKind::Interstitial, ImpressionError::NoFill);
    Sdk().FailCache(AdKind::RewardedVideo, ImpressionError::Offline);
    Frames();
    // Each round fails one advert of each kind, so the log grows by two: 2 entries after the first
    // round, 10 after the fifth.
    EXPECT_EQ(Sdk().cacheLog().size(), static_cast<size_t>(2 * i));
  }
  EXPECT_EQ(Lines("didFailToLoadInterstitial: NoFill at location Default"), 5u);
  EXPECT_EQ(Lines("didFailToLoadRewardedVideo: Offline at location Default"), 5u);
}

TEST_F(ChartboostTest, WithoutAutomaticCachingInitialisationCachesBothThenLogs) {
  // Must be set before Load, as the scene hands the settings to the controllers while it is built.
  settings_.chartboostAutocache = false;
  // What the cache log held when the initialisation line was written.
  size_t atLogLine = 99;
  // A log sink that looks at the cache log at the very moment the line is written. Reading both
  // logs afterwards would show what happened but not in which order.
  class Watch : public LogSink {
   public:
    Watch(adsim::chartboost::Sdk& sdk, size_t& out) : sdk_(sdk), out_(out) {}
    void Write(LogLevel, std::string_view line) override {
      // True only for lines that begin with the text, as rfind is limited to position 0.
      if (line.rfind("didInitialize", 0) == 0) out_ = sdk_.cacheLog().size();
    }
    adsim::chartboost::Sdk& sdk_;
    size_t& out_;
  };
  engine.log().AddSink(std::make_shared<Watch>(Sdk(), atLogLine));
  Load();
  EXPECT_FALSE(Sdk().autoCache());
  // Initialisation is reported as failed here, and both kinds are still requested.
  Sdk().CompleteInitialization(false);
  Frames();
  EXPECT_EQ(Lines("didInitialize: False"), 1u);
  EXPECT_EQ(Sdk().cacheLog(),
            (CacheLog{{AdKind::Interstitial, "Default"}, {AdKind::RewardedVideo, "Default"}}));
  // 2 means that both requests were made before the line was logged; the start value 99 would
  // remain if the line never came.
  EXPECT_EQ(atLogLine, 2u);

  // Closes and completed videos ask for the next advert.
  Sdk().CompleteCache(AdKind::Interstitial);
  Sdk().CompleteCache(AdKind::RewardedVideo);
  Chartboost().ShowInterstitial();
  sim_.EndAdvert(Outcome::Closed);
  Frames();
  // Two requests from the initialisation and one from the close.
  EXPECT_EQ(Sdk().cacheLog().size(), 3u);
  EXPECT_EQ(Sdk().cacheLog().back().first, AdKind::Interstitial);
  CompletionProbe probe;
  Chartboost().ShowRewardedVideo(probe.Make());
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
  // One for the completed video, one for its close.
  EXPECT_EQ(Sdk().cacheLog().size(), 5u);
}

TEST_F(ChartboostTest, ShowWithoutCompletionKeepsTheEarlierOneForTheNextVideo) {
  Load();
  Sdk().CompleteInitialization(true);
  Sdk().CompleteCache(AdKind::RewardedVideo);
  CompletionProbe probe;
  Chartboost().ShowRewardedVideo(probe.Make());
  // A skipped video pays nothing and also does not clear the stored completion.
  sim_.EndAdvert(Outcome::Skipped);
  Frames();
  EXPECT_EQ(probe.runs, 0);
  Sdk().CompleteCache(AdKind::RewardedVideo);
  // Called without a completion, the show leaves the stored one in place, so this video pays for
  // the first call.
  Chartboost().ShowRewardedVideo();
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
  // Spent: a later completed video pays nothing more.
  Sdk().CompleteCache(AdKind::RewardedVideo);
  Chartboost().ShowRewardedVideo();
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
}

TEST_F(ChartboostTest, ListensExactlyWhileEnabled) {
  Load();
  Sdk().CompleteInitialization(true);
  EXPECT_EQ(Sdk().didCacheInterstitial.size(), 1u);
  Chartboost().SetEnabled(false);
  EXPECT_EQ(Sdk().didCacheInterstitial.size(), 0u);
  EXPECT_EQ(Sdk().didCompleteRewardedVideo.size(), 0u);
  // Cached while the controller is not subscribed. The report is not made up for later, so the
  // controller goes on saying that nothing is available.
  Sdk().CompleteCache(AdKind::Interstitial);
  Frames();
  EXPECT_FALSE(Chartboost().isInterstialAvailable());
  Chartboost().SetEnabled(true);
  // Exactly one handler again: switching off removed the old one, so switching on does not double
  // it.
  EXPECT_EQ(Sdk().didCacheInterstitial.size(), 1u);
  Chartboost().ShowInterstitial();
  sim_.EndAdvert(Outcome::Closed);
  // Switched off with the close report already on its way: it does not reach the controller.
  Chartboost().SetEnabled(false);
  // No frame ran between the end of the advert and the switching off, so the close report was
  // still pending. This frame would deliver it if the controller still listened.
  Frames();
  EXPECT_EQ(Lines("didCloseInterstitial: Default"), 0u);
}

// --- AppLovin ----------------------------------------------------------------------------------

class ApplovinTest : public AdsTest {
 protected:
  ApplovinTest() { Scripted(); }
  adsim::applovin::Sdk& Sdk() { return sim_.applovin(); }
};

TEST_F(ApplovinTest, StartSetsUpTheSdkThenPreloadsASecondLater) {
  settings_.applovinTestMode = false;
  Load();
  EXPECT_TRUE(Sdk().initialized());
  EXPECT_TRUE(Sdk().hasSdkKey());
  EXPECT_FALSE(Sdk().testAds());
  // Events are addressed to an object by name, so the listener must carry the name of the
  // controller's object.
  EXPECT_EQ(Sdk().listener(), kApplovinObjectName);
  EXPECT_EQ(Sdk().interstitialLoads(), 0);
  // The wait is counted in frames at 60 a second: 54 here and 12 more below, which puts the two
  // checks on either side of the one second mark.
  Seconds(0.9);
  EXPECT_EQ(Sdk().interstitialLoads(), 0);
  Seconds(0.2);
  EXPECT_EQ(Sdk().interstitialLoads(), 1);
  EXPECT_EQ(Sdk().rewardedLoads(), 1);
  // The key is the publisher's secret: never in the log.
  for (const std::string& line : log->Lines()) {
    EXPECT_EQ(line.find(settings_.applovinSdkKey), std::string::npos) << line;
  }
}

TEST_F(ApplovinTest, StartedOfflineNothingIsSetUpAndTheRoutineEndsAtOnce) {
  SetOnline(false);
  Load();
  // Back online only after the start step, to show that the decision was made there: the
  // connection returning does not set up the SDK later.
  SetOnline(true);
  EXPECT_EQ(Applovin().routineCount(), 0);
  EXPECT_EQ(Sdk().initializeCalls(), 0);
  EXPECT_FALSE(Sdk().hasListener());
  Seconds(3);
  EXPECT_EQ(Sdk().interstitialLoads(), 0);
}

// Both events that ask for a reload share one counter, and each reload requests an interstitial
// and a rewarded video together.
TEST_F(ApplovinTest, AtMostThreeReloadsBetweenShows) {
  Load();
  // Lets the preload happen first, so that it is part of the baseline and not taken for a reload.
  Seconds(1.1);
  const int loads = Sdk().interstitialLoads();
  for (int event = 1; event <= 4; ++event) {
    Sdk().SendEvent(event % 2 ? "HIDDEN" : "LOADFAILED");
    Frames();
    // Events 1 to 4 give 1, 2, 3 and 3 reloads; the fourth finds the counter at its limit and is
    // ignored.
    const int reloads = std::min(event, 3);
    EXPECT_EQ(Sdk().interstitialLoads(), loads + reloads) << event;
    EXPECT_EQ(Sdk().rewardedLoads(), loads + reloads) << event;
    EXPECT_EQ(Applovin().availabilityRecheckCounter, reloads);
  }
  // Names are compared exactly.
  Sdk().SendEvent("hidden");
  Sdk().SendEvent("LOADED");
  Frames();
  // Neither name counted. As the limit is already reached, the counter staying at 3 is joined by
  // the show below, which starts it again from 0.
  EXPECT_EQ(Applovin().availabilityRecheckCounter, 3);

  Applovin().ShowInterstitial();
  EXPECT_EQ(Lines("Showing interstitial ad"), 1u);
  EXPECT_EQ(Applovin().availabilityRecheckCounter, 0);
  EXPECT_EQ(Sdk().interstitialShows(), 1);
  Sdk().SendEvent("HIDDEN");
  // The show reset the counter, so this event may reload again.
  Frames();
  EXPECT_EQ(Applovin().availabilityRecheckCounter, 1);

  // A rewarded show with a completion neither reloads nor resets; one without does both.
  const int rewardedLoads = Sdk().rewardedLoads();
  Applovin().ShowRewardedVideo([] {});
  EXPECT_EQ(Sdk().rewardedLoads(), rewardedLoads);
  EXPECT_EQ(Applovin().availabilityRecheckCounter, 1);
  Applovin().ShowRewardedVideo();
  EXPECT_EQ(Sdk().rewardedLoads(), rewardedLoads + 1);
  EXPECT_EQ(Applovin().availabilityRecheckCounter, 0);
}

TEST_F(ApplovinTest, RewardApprovedPaysTheStoredCompletionOnce) {
  Load();
  Seconds(1.1);
  Sdk().SendEvent("REWARDAPPROVED");  // nothing stored: nothing happens
  Frames();
  CompletionProbe probe;
  Applovin().ShowRewardedVideo(probe.Make());
  Sdk().SendEvent("REWARDAPPROVED");
  Sdk().SendEvent("REWARDAPPROVED");
  // Both approvals arrive in this run of frames. The first pays and clears the completion; the
  // second finds none stored.
  Frames();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_FALSE(Applovin().onRewarded);
  EXPECT_FALSE(Logged("found no listener"));
}

TEST_F(ApplovinTest, EventsFindAnUnnamedControllerAmongOtherUnnamedObjects) {
  // In a scene without controllers the accessors create them, which gives objects that do not have
  // the usual name.
  Load("Empty");
  // An unnamed object that does not listen comes first.
  Admob();
  ApplovinAdsController& applovin = Applovin();
  EXPECT_EQ(applovin.object().name(), "");
  // Runs the new controller's start step, which registers it as listener and begins the one second
  // wait for the preload.
  Frames();
  Seconds(1.1);
  EXPECT_EQ(Sdk().listener(), "");
  CompletionProbe probe;
  applovin.ShowRewardedVideo(probe.Make());
  Sdk().SendEvent("REWARDAPPROVED");
  Frames();
  // The lookup by name has more than one match here. The payment shows that the event got past the
  // object created first, which does not handle it, and reached this controller.
  EXPECT_EQ(probe.runs, 1);
  EXPECT_FALSE(Logged("not found"));
}

}  // namespace
}  // namespace slap::testing
