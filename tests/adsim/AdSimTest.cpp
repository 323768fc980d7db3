#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ads/Simulated.h"
#include "core/Engine.h"
#include "core/Operations.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/Applovin.h"
#include "platform/adsim/AudienceNetwork.h"
#include "platform/adsim/Chartboost.h"
#include "platform/adsim/Orvia.h"
#include "support/Names.h"

namespace slap::adsim {
namespace {

using testing::Simulated;

constexpr double kFrame = 1.0 / 60.0;

class SimTest : public ::testing::Test {
 protected:
  SimTest() : sim_(AdSim::Of(engine_)) {
    engine_.log().AddSink(log_);
    Online(true);
  }
  void Online(bool on) {
    engine_.device().SetReachabilityOverride(on ? Reachability::ReachableViaLocalAreaNetwork
                                                : Reachability::NotReachable);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
  }
  void Seconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }

  // What the handlers heard, in order, with the thread they heard it on.
  void Heard(std::string what) {
    std::lock_guard lock(mutex_);
    heard_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

  Engine engine_;
  AdSim& sim_;
  std::shared_ptr<CaptureSink> log_ = std::make_shared<CaptureSink>();
  std::mutex mutex_;
  std::vector<std::string> heard_;
  std::vector<std::thread::id> threads_;
};

// --- loads ---------------------------------------------------------------------------------------

struct LoadCase {
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  double fill;
  std::string identifier;
  bool online;
  const char* expected;  // "loaded" or the failure message
};

class Loads : public SimTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loads, EndAfterTheLatencyWithTheirOutcome) {
  const LoadCase c = GetParam();
  sim_.ForEachConfig([&](NetworkConfig& n) {
    n.fillRate = c.fill;
    n.minLatency = 0.5;
    n.maxLatency = 1.0;
  });
  Online(c.online);
  auto admob = Simulated(sim_.admob().CreateInterstitial(c.identifier));
  admob->AddFailedToLoadHandler(
      [this](admob::Sender, admob::FailedToLoadArgs a) { Heard("admob " + a.message); });
  auto audience = Simulated(sim_.audience().CreateInterstitial(c.identifier));
  audience->didLoad = [this] { Heard("audience loaded"); };
  audience->didFailWithError = [this](std::string e) { Heard("audience " + e); };
  sim_.chartboost().didFailToLoadInterstitial.Add(
      [this](chartboost::Location, chartboost::ImpressionError e) {
        Heard(std::string("chartboost ") + chartboost::ErrorName(e));
      });
  sim_.chartboost().didCacheInterstitial.Add(
      [this](chartboost::Location) { Heard("chartboost loaded"); });
  sim_.chartboost().SetAutoCacheAds(false);
  sim_.chartboost().CompleteInitialization(true);
  sim_.chartboost().CacheInterstitial({c.identifier});

  admob->LoadAd(admob::AdRequest::Builder().Build());
  audience->LoadAd();
  Seconds(0.45);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(admob->state(), admob::AdState::Loading);
  Seconds(0.6);
  const std::string expected = c.expected;
  if (expected == "loaded") {
    EXPECT_TRUE(admob->IsLoaded());
    EXPECT_EQ(heard(), (std::vector<std::string>{"audience loaded", "chartboost loaded"}));
  } else {
    EXPECT_EQ(admob->state(), admob::AdState::Failed);
    const std::string error = expected == "Invalid identifier" ? "InvalidIdentifier"
                              : expected == "No fill"          ? "NoFill"
                                                               : "Offline";
    auto got = heard();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"admob " + expected, "audience " + expected,
                                             "chartboost " + error}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Loads,
    ::testing::Values(LoadCase{"Filled", 1.0, "unit", true, "loaded"},
                      LoadCase{"NoFill", 0.0, "unit", true, "No fill"},
                      LoadCase{"EmptyIdentifier", 1.0, "", true, "Invalid identifier"},
                      LoadCase{"EmptyIdentifierOffline", 1.0, "", false, "Invalid identifier"},
                      LoadCase{"Offline", 1.0, "unit", false, "No network connection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, FillRateAndLatencyFollowTheSettingsAndTheSeed) {
  const auto run = [](uint64_t seed, std::vector<int>& frames, int& filled) {
    Engine engine;
    engine.device().SetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    AdSim& sim = AdSim::Of(engine);
    sim.Seed(seed);
    sim.config(Network::Admob).fillRate = 0.3;
    std::vector<std::shared_ptr<admob::Interstitial>> ads;
    for (int i = 0; i < 400; ++i) {
      ads.push_back(Simulated(sim.admob().CreateInterstitial("unit")));
      ads.back()->LoadAd(admob::AdRequest::Builder().Build());
    }
    frames.assign(ads.size(), 0);
    for (int f = 1; f <= 120; ++f) {
      engine.Step(kFrame);
      for (size_t i = 0; i < ads.size(); ++i) {
        if (!frames[i] && ads[i]->state() != admob::AdState::Loading) frames[i] = f;
      }
    }
    filled = 0;
    for (auto& a : ads) filled += a->IsLoaded();
  };
  std::vector<int> a, b, c;
  int filledA = 0, filledB = 0, filledC = 0;
  run(11, a, filledA);
  run(11, b, filledB);
  run(12, c, filledC);
  EXPECT_EQ(a, b);
  EXPECT_EQ(filledA, filledB);
  EXPECT_NE(a, c);
  // 0.4 .. 1.6 s by default: frames 24 .. 96.
  EXPECT_GE(*std::min_element(a.begin(), a.end()), 24);
  EXPECT_LE(*std::max_element(a.begin(), a.end()), 97);
  EXPECT_GT(filledA, 80);
  EXPECT_LT(filledA, 160);
}

// --- delivery ----------------------------------------------------------------------------------

TEST_F(SimTest, ReportsComeFromTheReportingThreadNeverInsideTheCall) {
  sim_.ForEachConfig([](NetworkConfig& n) {
    n.minLatency = n.maxLatency = 0;
    n.fillRate = 0;
  });
  auto ad = Simulated(sim_.admob().CreateInterstitial("unit"));
  ad->AddFailedToLoadHandler([this](admob::Sender, admob::FailedToLoadArgs) { Heard("failed"); });
  ad->LoadAd(admob::AdRequest::Builder().Build());
  EXPECT_TRUE(heard().empty());
  Step();
  ASSERT_EQ(heard().size(), 1u);
  EXPECT_EQ(threads_[0], sim_.reportThreadId());
  EXPECT_NE(threads_[0], std::this_thread::get_id());

  sim_.SetDelivery(AdSim::Delivery::FrameLoop);
  auto other = Simulated(sim_.admob().CreateInterstitial("unit"));
  other->AddFailedToLoadHandler([this](admob::Sender, admob::FailedToLoadArgs) { Heard("again"); });
  other->LoadAd(admob::AdRequest::Builder().Build());
  EXPECT_EQ(heard().size(), 1u);
  Step();
  ASSERT_EQ(heard().size(), 2u);
  EXPECT_EQ(threads_[1], std::this_thread::get_id());
}

TEST_F(SimTest, ScriptedNetworksDoNothingByThemselves) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.scripted = true; });
  auto ad = Simulated(sim_.admob().CreateInterstitial("unit"));
  ad->LoadAd(admob::AdRequest::Builder().Build());
  sim_.orvia().Initialize("game", true);
  sim_.chartboost().SetAutoCacheAds(true);
  Seconds(60);
  EXPECT_EQ(ad->state(), admob::AdState::Loading);
  EXPECT_EQ(sim_.orvia().initState(), orvia::Sdk::InitState::Initializing);
  EXPECT_FALSE(sim_.chartboost().initialized());
  ad->CompleteLoad();
  ad->Show();
  Seconds(60);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.CurrentAdvert()->network, Network::Admob);
  EXPECT_TRUE(sim_.EndAdvert(Outcome::Closed));
  EXPECT_FALSE(sim_.CurrentAdvert());
  EXPECT_EQ(ad->state(), admob::AdState::Shown);
}

// --- the viewer --------------------------------------------------------------------------------

struct ViewerCase {
  UserPolicy policy;
  double endsAfter;
  Outcome outcome;
};

class Viewer : public SimTest, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(Viewer, EndsTheAdvertAsThePolicySays) {
  const ViewerCase c = GetParam();
  sim_.SetUserPolicy(c.policy);
  sim_.ForEachConfig([](NetworkConfig& n) { n.scripted = true; });
  std::vector<Outcome> ends;
  sim_.config(Network::Orvia).scripted = false;  // only the viewer acts on its own
  sim_.ShowFullScreen(Network::Orvia, AdKind::RewardedVideo, [&](Outcome o) { ends.push_back(o); });
  // Paused game time does not pause an advert.
  engine_.time().timeScale = 0;
  Seconds(c.endsAfter - 0.1);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_NEAR(sim_.CurrentAdvert()->elapsed, c.endsAfter - 0.1, 0.02);
  EXPECT_EQ(sim_.CurrentAdvert()->length, 5.0);
  EXPECT_TRUE(ends.empty());
  Seconds(0.15);
  EXPECT_FALSE(sim_.CurrentAdvert());
  EXPECT_EQ(ends, std::vector<Outcome>{c.outcome});
}

INSTANTIATE_TEST_SUITE_P(Sim, Viewer,
                         ::testing::Values(ViewerCase{UserPolicy::Watch, 5.0, Outcome::Watched},
                                           ViewerCase{UserPolicy::Skip, 2.0, Outcome::Skipped},
                                           ViewerCase{UserPolicy::Close, 0.5, Outcome::Closed}),
                         [](const auto& info) {
                           return std::string(info.param.policy == UserPolicy::Watch  ? "Watch"
                                              : info.param.policy == UserPolicy::Skip ? "Skip"
                                                                                      : "Close");
                         });

TEST_F(SimTest, ThePlayerClosesOrSkipsByHand) {
  sim_.SetUserPolicy(UserPolicy::Manual);
  std::vector<Outcome> ends;
  const auto show = [&] {
    sim_.ShowFullScreen(Network::Admob, AdKind::RewardedVideo,
                        [&](Outcome o) { ends.push_back(o); });
  };
  show();
  Seconds(30);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_TRUE(sim_.CloseAdvert());  // after its whole length: watched
  show();
  Seconds(1);
  EXPECT_TRUE(sim_.CloseAdvert());  // early: closed
  show();
  EXPECT_TRUE(sim_.SkipAdvert());
  EXPECT_FALSE(sim_.CloseAdvert());
  EXPECT_EQ(ends, (std::vector<Outcome>{Outcome::Watched, Outcome::Closed, Outcome::Skipped}));
}

// --- faults ------------------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  FaultSwitches faults;
  std::vector<std::string> expected;  // reports heard, in order; "+" marks a late one
};

class Faults : public SimTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, BendTheReportsOfAWatchedVideo) {
  const FaultCase& c = GetParam();
  sim_.config(Network::Admob).faults = c.faults;
  sim_.config(Network::Admob).fillRate = 1;
  auto video = Simulated(sim_.admob().RewardedVideoObject());
  video->AddRewardedHandler([this](admob::Sender, admob::Reward) { Heard("reward"); });
  video->AddClosedHandler([this](admob::Sender, admob::EventArgs) { Heard("closed"); });
  video->LoadAd(admob::AdRequest::Builder().Build(), "unit");
  Seconds(2);
  ASSERT_TRUE(video->IsLoaded());
  video->Show();
  Seconds(5.05);
  std::vector<std::string> got = heard();
  Seconds(0.35);
  for (size_t i = got.size(); i < heard().size(); ++i) got.push_back("+" + heard()[i]);
  EXPECT_EQ(got, c.expected);
}

FaultSwitches Only(double FaultSwitches::*which) {
  FaultSwitches f;
  f.*which = 1;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Faults,
    ::testing::Values(
        FaultCase{"None", {}, {"reward", "closed"}},
        FaultCase{"Duplicate",
                  Only(&FaultSwitches::duplicateReports),
                  {"reward", "reward", "closed", "closed"}},
        FaultCase{"RewardNever", Only(&FaultSwitches::rewardNever), {"closed"}},
        FaultCase{
            "RewardAfterClose", Only(&FaultSwitches::rewardAfterClose), {"closed", "+reward"}},
        FaultCase{"Reversed", Only(&FaultSwitches::reversedOrder), {"closed", "reward"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- networks ----------------------------------------------------------------------------------

TEST_F(SimTest, OrviaFillsItsPlacementsAfterInitialisingAndAgainAfterEachShow) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  orvia::Sdk& sdk = sim_.orvia();
  EXPECT_FALSE(sdk.IsReady("video"));
  sdk.Initialize("game", true);
  Seconds(4);
  EXPECT_TRUE(sdk.IsReady("video"));
  EXPECT_TRUE(sdk.IsReady("rewardedVideo"));
  EXPECT_FALSE(sdk.IsReady(""));
  std::vector<orvia::ShowResult> results;
  auto content = sdk.GetPlacementContent("rewardedVideo");
  auto* ad = dynamic_cast<orvia::ShowAdPlacementContent*>(content.get());
  ASSERT_NE(ad, nullptr);
  ad->Show([&](orvia::ShowResult r) { results.push_back(r); });
  EXPECT_FALSE(sdk.IsReady("rewardedVideo"));
  Seconds(5.1);
  EXPECT_EQ(results, std::vector<orvia::ShowResult>{orvia::ShowResult::Finished});
  Seconds(2);
  EXPECT_TRUE(sdk.IsReady("rewardedVideo"));
  // Without a connection the video cannot stream.
  Online(false);
  std::dynamic_pointer_cast<orvia::ShowAdPlacementContent>(sdk.GetPlacementContent("video"))
      ->Show([&](orvia::ShowResult r) { results.push_back(r); });
  Seconds(1);
  EXPECT_EQ(results.back(), orvia::ShowResult::Failed);
  EXPECT_FALSE(sim_.CurrentAdvert());
}

TEST_F(SimTest, OrviaWithoutGameIdNeverGetsReady) {
  sim_.orvia().Initialize("", true);
  Seconds(10);
  EXPECT_EQ(sim_.orvia().initState(), orvia::Sdk::InitState::Failed);
  EXPECT_FALSE(sim_.orvia().IsReady("video"));
}

TEST_F(SimTest, ChartboostFetchesOnShowAndRecachesByItself) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  chartboost::Sdk& sdk = sim_.chartboost();
  std::vector<std::string> heard;
  sdk.didInitialize.Add([&](bool s) { heard.push_back(s ? "init" : "init failed"); });
  sdk.didCloseInterstitial.Add([&](chartboost::Location l) { heard.push_back("close " + l.name); });
  sdk.SetAutoCacheAds(false);
  Seconds(2);
  EXPECT_EQ(heard, std::vector<std::string>{"init"});
  EXPECT_FALSE(sdk.cached(AdKind::Interstitial));
  sdk.ShowInterstitial(chartboost::Location{"Level"});
  Seconds(2);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.CurrentAdvert()->network, Network::Chartboost);
  sim_.EndAdvert(Outcome::Closed);
  Step();
  EXPECT_EQ(heard.back(), "close Level");
  EXPECT_FALSE(sdk.cached(AdKind::Interstitial, "Level"));
  sdk.SetAutoCacheAds(true);
  sdk.ShowInterstitial(chartboost::Location{"Level"});
  Seconds(2);
  sim_.EndAdvert(Outcome::Closed);
  Seconds(2);
  EXPECT_TRUE(sdk.cached(AdKind::Interstitial, "Level"));
}

// A listener by name for the AppLovin events.
class EventListener : public Behaviour {
 public:
  std::vector<std::string> events;
  void onAppLovinEventReceived(std::string ev) { events.push_back(std::move(ev)); }
  bool Invoke(std::string_view op, const OpArg& arg) override {
    static constexpr Operation<EventListener> kOps[] = {
        {"onAppLovinEventReceived", &EventListener::onAppLovinEventReceived}};
    return InvokeFromTable(*this, kOps, op, arg);
  }
};

TEST_F(SimTest, ApplovinDeliversEventsByNameOnTheFrameLoop) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  engine_.CreateObject("Listener");  // same name, does not listen
  auto& listener = engine_.CreateObject("Listener").AddComponent<EventListener>();
  applovin::Sdk& sdk = sim_.applovin();
  sdk.PreloadInterstitial();  // before set-up: fails
  Seconds(2);
  EXPECT_TRUE(listener.events.empty());  // no listener registered yet
  sdk.SetSdkKey("key");
  sdk.InitializeSdk();
  sdk.SetEventListener("Listener");
  sdk.PreloadInterstitial();
  sdk.LoadRewardedVideo();
  Seconds(2);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADED", "LOADED"}));
  EXPECT_TRUE(sdk.HasPreloadedInterstitial());
  sdk.ShowRewardedVideo();
  Seconds(5.1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADED", "LOADED", "DISPLAYED",
                                                       "REWARDAPPROVED", "HIDDEN"}));
  sdk.ShowRewardedVideo();  // nothing loaded
  Seconds(0.5);
  EXPECT_EQ(listener.events.back(), "DISPLAYFAILED");
  sdk.SetEventListener("Nobody");
  sdk.SendEvent("HIDDEN");
  Step();
  EXPECT_TRUE(log_->Contains("AppLovin event HIDDEN found no listener"));
}

TEST_F(SimTest, AudienceObjectsGoQuietWithTheirRegisteredObject) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  auto& owner = engine_.CreateObject("Owner");
  auto ad = Simulated(sim_.audience().CreateRewardedVideo("placement"));
  ad->Register(owner);
  int loads = 0;
  ad->didLoad = [&] { ++loads; };
  ad->LoadAd();
  engine_.Destroy(owner);
  Seconds(2);
  EXPECT_EQ(ad->state(), audience::AdState::Loaded);
  EXPECT_EQ(loads, 0);
}

}  // namespace
}  // namespace slap::adsim
