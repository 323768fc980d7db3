// What every ad controller promises the game about a rewarded video's completion, stated once
// over the five of them: a watched video pays exactly once; a report that comes twice or late
// pays nothing more; a video shown without a completion pays no earlier one; and a completion
// whose owner has gone stops on the logged fault while the controller carries on. And for the two
// networks whose reward reports name their show (the two the game asks for rewarded videos): a
// reward reported after the next show began pays the video it is for, never the one after it.
#include <functional>
#include <string>
#include <utility>

#include "ads/AdsTestFixture.h"

namespace slap::testing {
namespace {

using adsim::Network;
using adsim::Outcome;

// The fixture the networks' ways below drive: scripted networks, so that a test says when a
// video is ready and how it ends.
class ContractTest : public AdsTest {
 public:
  ContractTest() { Scripted(); }
  adsim::AdSim& sim() { return sim_; }
  void Step(int frames = 1) { Frames(frames); }
};

// How each network gets a rewarded video ready and shows it, with or without a completion.
struct AdmobWay {
  static constexpr Network kNetwork = Network::Admob;
  static constexpr const char* kStopped = "AdmobAdsController reward completion stopped";
  static constexpr bool kSkipPays = false;
  static void Ready(ContractTest&) {
    Simulated(AdmobAdsController::Instance().rewardBasedVideo)->CompleteLoad();
  }
  static void Show(AdCompletion c) {
    AdmobAdsController::Instance().ShowRewardBasedVideo(std::move(c));
  }
  static void ShowWithout() { AdmobAdsController::Instance().ShowRewardBasedVideo(); }
};

struct OrviaWay {
  static constexpr Network kNetwork = Network::Orvia;
  static constexpr const char* kStopped = "OrviaAdsController reward completion stopped";
  static constexpr bool kSkipPays = false;
  static void Ready(ContractTest& t) {
    if (!t.sim().orvia().initialized()) t.sim().orvia().CompleteInitialization(true);
    t.sim().orvia().SetReady("rewardedVideo", true);
  }
  static void Show(AdCompletion c) {
    OrviaAdsController::Instance().ShowRewardedVideo(std::move(c));
  }
  static void ShowWithout() { OrviaAdsController::Instance().ShowRewardedVideo(); }
};

struct ChartboostWay {
  static constexpr Network kNetwork = Network::Chartboost;
  static constexpr const char* kStopped = "ChartboostAdsController reward completion stopped";
  static constexpr bool kSkipPays = false;
  static void Ready(ContractTest& t) {
    if (!t.sim().chartboost().initialized()) t.sim().chartboost().CompleteInitialization(true);
    t.sim().chartboost().CompleteCache(adsim::AdKind::RewardedVideo);
  }
  static void Show(AdCompletion c) {
    ChartboostAdsController::Instance().ShowRewardedVideo(std::move(c));
  }
  static void ShowWithout() { ChartboostAdsController::Instance().ShowRewardedVideo(); }
};

struct ApplovinWay {
  static constexpr Network kNetwork = Network::Applovin;
  static constexpr const char* kStopped = "ApplovinAdsController reward completion stopped";
  static constexpr bool kSkipPays = false;
  static void Ready(ContractTest& t) {
    t.Step(70);  // the start routine sets the SDK up and preloads a second later
    t.sim().applovin().CompleteRewardedLoad(true);
  }
  static void Show(AdCompletion c) {
    ApplovinAdsController::Instance().ShowRewardedVideo(std::move(c));
  }
  static void ShowWithout() { ApplovinAdsController::Instance().ShowRewardedVideo(); }
};

// Audience Network pays at the close, watched to the end or not.
struct AudienceWay {
  static constexpr Network kNetwork = Network::AudienceNetwork;
  static constexpr const char* kStopped = "AudienceNetworkController completion stopped";
  static constexpr bool kSkipPays = true;
  static void Ready(ContractTest& t) {
    Simulated(AudienceNetworkController::Instance().rewardedVideoAd)->CompleteLoad();
    t.Step();
  }
  static void Show(AdCompletion c) {
    AudienceNetworkController::Instance().ShowRewardedVideo(std::move(c));
  }
  static void ShowWithout() { AudienceNetworkController::Instance().ShowRewardedVideo(nullptr); }
};

template <class Way>
class CompletionContract : public ContractTest {
 protected:
  // Shows a ready video, ends it as `outcome` with the network's reports bent by `faults`, and
  // waits until every report, a late one included, has arrived.
  void ShowAndEnd(const std::function<void()>& show, Outcome outcome,
                  adsim::FaultSwitches faults = {}) {
    Way::Ready(*this);
    show();
    ASSERT_TRUE(sim().CurrentAdvert()) << "the video did not start";
    // The faults act only on an unscripted network; nothing else is left for it to do by itself.
    adsim::NetworkConfig& config = sim().config(Way::kNetwork);
    config.faults = faults;
    config.scripted = false;
    sim().EndAdvert(outcome);
    Step(60);
    config.faults = {};
    config.scripted = true;
  }
  void Watch(CompletionProbe& probe, adsim::FaultSwitches faults = {}) {
    ShowAndEnd([&] { Way::Show(probe.Make()); }, Outcome::Watched, faults);
  }
  static adsim::FaultSwitches Every(double adsim::FaultSwitches::*which) {
    adsim::FaultSwitches f;
    f.*which = 1;
    return f;
  }
};

using Ways = ::testing::Types<AdmobWay, OrviaWay, ChartboostWay, ApplovinWay, AudienceWay>;
// No name generator: with the index as the name, ctest shows each case with its way's type.
TYPED_TEST_SUITE(CompletionContract, Ways);

TYPED_TEST(CompletionContract, WatchedVideoPaysOnce) {
  this->Load();
  CompletionProbe probe;
  this->Watch(probe);
  EXPECT_EQ(probe.runs, 1);
}

TYPED_TEST(CompletionContract, ReportsThatComeTwicePayOnce) {
  this->Load();
  CompletionProbe probe;
  this->Watch(probe, this->Every(&adsim::FaultSwitches::duplicateReports));
  EXPECT_EQ(probe.runs, 1);
}

TYPED_TEST(CompletionContract, ARewardReportedAfterTheClosePaysOnce) {
  this->Load();
  CompletionProbe probe;
  adsim::FaultSwitches late = this->Every(&adsim::FaultSwitches::rewardAfterClose);
  late.duplicateReports = 1;
  this->Watch(probe, late);
  EXPECT_EQ(probe.runs, 1);
}

// After paying, the next video shown without a completion pays nothing more, however its
// reports come.
TYPED_TEST(CompletionContract, AVideoWithoutACompletionPaysNoEarlierOne) {
  this->Load();
  CompletionProbe probe;
  this->Watch(probe);
  ASSERT_EQ(probe.runs, 1);
  adsim::FaultSwitches bent = this->Every(&adsim::FaultSwitches::duplicateReports);
  bent.rewardAfterClose = 1;
  this->ShowAndEnd([] { TypeParam::ShowWithout(); }, Outcome::Watched, bent);
  EXPECT_EQ(probe.runs, 1);
}

TYPED_TEST(CompletionContract, ASkippedVideoPaysOnlyWhereTheNetworkPaysAtTheClose) {
  this->Load();
  CompletionProbe probe;
  this->ShowAndEnd([&] { TypeParam::Show(probe.Make()); }, Outcome::Skipped);
  EXPECT_EQ(probe.runs, TypeParam::kSkipPays ? 1 : 0);
}

TYPED_TEST(CompletionContract, ACompletionWhoseOwnerHasGoneStopsOnTheLoggedFault) {
  this->Load();
  auto& owner = this->engine.CreateObject("Owner").template AddComponent<CompletionOwner>();
  CompletionProbe probe;
  this->ShowAndEnd(
      [&] {
        TypeParam::Show(probe.Owned(owner));
        this->Load("Empty");  // the owner's scene goes while the video plays
      },
      Outcome::Watched, this->Every(&adsim::FaultSwitches::duplicateReports));
  EXPECT_EQ(probe.runs, 1);  // reached the owner's reference once, and stopped there
  EXPECT_TRUE(
      this->Logged(std::string("CompletionOwner (destroyed) (") + TypeParam::kStopped + ")"));
  // The controller carries on: its next video pays its next completion.
  CompletionProbe next;
  this->Watch(next);
  EXPECT_EQ(next.runs, 1);
}

template <class Way>
class LateAcrossShows : public CompletionContract<Way> {};

using ShowNamingWays = ::testing::Types<AdmobWay, OrviaWay>;
TYPED_TEST_SUITE(LateAcrossShows, ShowNamingWays);

TYPED_TEST(LateAcrossShows, ARewardReportedAfterTheNextShowBeganPaysOnlyTheVideoItIsFor) {
  this->Load();
  for (const Outcome second : {Outcome::Skipped, Outcome::Watched}) {
    SCOPED_TRACE(second == Outcome::Watched ? "second video watched" : "second video skipped");
    CompletionProbe first, next;
    this->Watch(first, this->Every(&adsim::FaultSwitches::rewardAfterNextShow));
    EXPECT_EQ(first.runs, 0) << "the reward is held until the next show";
    this->ShowAndEnd([&] { TypeParam::Show(next.Make()); }, second);
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(next.runs, second == Outcome::Watched ? 1 : 0);
  }
}

}  // namespace
}  // namespace slap::testing
