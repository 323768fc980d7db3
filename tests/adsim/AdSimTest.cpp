/*
 * Drives the advert simulator frame by frame and checks what the simulated networks report, when,
 * and on which thread. SimTest holds an engine, its AdSim, a captured log and a list of the
 * reports heard. A test typically configures the networks, loads or shows an advert, steps past
 * the latency or the advert's length, and then reads what the handlers recorded. Parameterised
 * suites built on the fixture repeat one scenario over load outcomes, viewer policies, faults and
 * networks. Handlers may run on the simulator's reporting thread, so the fixture's record of
 * reports is guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdControllers.h"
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

// Every step has this fixed size, so simulated time does not depend on how fast the tests run.
constexpr double kFrame = 1.0 / 60.0;

// The identifiers the networks issued for the game's test adverts.
const AdSettings kIssued = AdSettings::Test();

// Shared set-up for the simulator tests. engine_ has to be declared before sim_, because members
// are initialised in declaration order and sim_ is a reference obtained from the engine. log_ has
// its own initialiser, so it already exists when the constructor body adds it as a sink.
class SimTest : public ::testing::Test {
 protected:
  SimTest() : sim_(AdSim::Of(engine_)) {
    engine_.log().AddSink(log_);
    Online(true);
  }
  // The override replaces the reachability the device would otherwise give, so results do not
  // depend on the network of the machine running the tests.
  void Online(bool on) {
    engine_.device().SetReachabilityOverride(on ? Reachability::ReachableViaLocalAreaNetwork
                                                : Reachability::NotReachable);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame instead of cutting off: 5.05 s is 303 frames even if
  // the product lands just below 303.
  void Seconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }

  // What the handlers heard, in order, with the thread they heard it on.
  void Heard(std::string what) {
    std::lock_guard lock(mutex_);
    heard_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  // Returns a copy taken under the lock, so a test can go on reading it while later reports are
  // being added.
  std::vector<std::string> heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

  Engine engine_;
  AdSim& sim_;
  std::shared_ptr<CaptureSink> log_ = std::make_shared<CaptureSink>();
  std::mutex mutex_;
  std::vector<std::string> heard_;
  // Filled together with heard_, so threads_[i] is the thread that delivered heard_[i].
  std::vector<std::thread::id> threads_;
};

// --- loads ---------------------------------------------------------------------------------------

// Which identifier a case loads with: one the network issued, one it did not, or none.
enum class Id { Issued, Wrong, Empty };

// One row of the load table: the conditions of a load and the outcome it must have. GoogleTest
// finds PrintTo through the argument's type and prints the name in place of the raw bytes.
struct LoadCase {
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  double fill;
  Id id;
  bool online;
  const char* expected;  // "loaded" or the failure message
};

class Loads : public SimTest, public ::testing::WithParamInterface<LoadCase> {};

// Loads one interstitial on each of three networks under the same conditions and compares the
// reports after the latency. Failures that could be known at once, such as a wrong identifier or a
// missing connection, also have to wait for it.
TEST_P(Loads, EndAfterTheLatencyWithTheirOutcome) {
  const LoadCase c = GetParam();
  sim_.ForEachConfig([&](NetworkConfig& n) {
    n.fillRate = c.fill;
    n.minLatency = 0.5;
    n.maxLatency = 1.0;
  });
  Online(c.online);
  // Gives the issued identifier, a foreign one or an empty one, so one test body serves all the
  // rows.
  const auto pick = [&](const std::string& issued) {
    return c.id == Id::Issued ? issued : c.id == Id::Wrong ? std::string("ca-app-other/1") : "";
  };
  auto admob = Simulated(sim_.admob().CreateInterstitial(pick(kIssued.admobInterstitial)));
  admob->AddFailedToLoadHandler(
      [this](admob::Sender, admob::FailedToLoadArgs a) { Heard("admob " + a.message); });
  auto audience = Simulated(sim_.audience().CreateInterstitial(pick(kIssued.audienceInterstitial)));
  audience->didLoad = [this] { Heard("audience loaded"); };
  audience->didFailWithError = [this](std::string e) { Heard("audience " + e); };
  sim_.chartboost().didFailToLoadInterstitial.Add(
      [this](chartboost::Location, chartboost::ImpressionError e) {
        Heard(std::string("chartboost ") + chartboost::ErrorName(e));
      });
  sim_.chartboost().didCacheInterstitial.Add(
      [this](chartboost::Location) { Heard("chartboost loaded"); });
  // With automatic caching off, the CacheInterstitial call below is the only load, and no extra
  // report can get into the comparison. Completing the initialisation by hand keeps its delay out
  // of the timing.
  sim_.chartboost().SetAutoCacheAds(false);
  sim_.chartboost().CompleteInitialization(true);
  // Chartboost's locations are the game's own names: any but an empty one will do.
  sim_.chartboost().CacheInterstitial({pick("Default")});

  admob->LoadAd(admob::AdRequest::Builder().Build());
  audience->LoadAd();
  // 0.45 s is 27 frames, just short of the 0.5 s minimum. The 0.6 s that follow bring the total to
  // 1.05 s, just past the 1.0 s maximum.
  Seconds(0.45);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(admob->state(), admob::AdState::Loading);
  Seconds(0.6);
  const std::string expected = c.expected;
  // Chartboost reports an error code and not a message, so the expected message is translated into
  // the name of that code.
  const auto errorName = [](const std::string& message) {
    return message == "Invalid identifier" ? "InvalidIdentifier"
           : message == "No fill"          ? "NoFill"
                                           : "Offline";
  };
  std::vector<std::string> want;
  // AdMob has only a failure handler here, so its success is read from IsLoaded and is missing
  // from the expected reports.
  if (expected == "loaded") {
    EXPECT_TRUE(admob->IsLoaded());
    want = {"audience loaded", "chartboost loaded"};
  } else {
    EXPECT_EQ(admob->state(), admob::AdState::Failed);
    want = {"admob " + expected, "audience " + expected};
    // A wrong identifier is a location Chartboost has not seen yet: it loads (or not) as any.
    if (c.id != Id::Wrong) {
      want.push_back(std::string("chartboost ") + errorName(expected));
    } else if (c.online) {
      want.push_back("chartboost loaded");
    } else {
      want.push_back("chartboost Offline");
    }
  }
  // Each network draws its own latency between 0.5 and 1.0 s, so the order between them is not
  // fixed and both lists are sorted before comparing.
  auto got = heard();
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // A wrong identifier is said once per identifier, whatever the number of loads.
  EXPECT_EQ(log_->Count("AdMob: \"ca-app-other/1\" is not one this network issued; its adverts "
                        "fail to load"),
            c.id == Id::Wrong ? 1u : 0u);
  EXPECT_EQ(log_->Contains("AdMob: an empty identifier is not one"), c.id == Id::Empty);
}

// WrongIdentifierOffline fixes the precedence: with both faults present, AdMob and Audience
// Network name the identifier, while Chartboost, which accepts the foreign name as a new location,
// names the connection.
INSTANTIATE_TEST_SUITE_P(
    Sim, Loads,
    ::testing::Values(LoadCase{"Filled", 1.0, Id::Issued, true, "loaded"},
                      LoadCase{"NoFill", 0.0, Id::Issued, true, "No fill"},
                      LoadCase{"WrongIdentifier", 1.0, Id::Wrong, true, "Invalid identifier"},
                      LoadCase{"WrongIdentifierOffline", 1.0, Id::Wrong, false,
                               "Invalid identifier"},
                      LoadCase{"EmptyIdentifier", 1.0, Id::Empty, true, "Invalid identifier"},
                      LoadCase{"Offline", 1.0, Id::Issued, false, "No network connection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, FillRateAndLatencyFollowTheSettingsAndTheSeed) {
  // Runs 400 loads on a fresh engine with the given seed. For each advert it notes the first frame
  // at which it was no longer loading, and it counts how many were filled. A new engine per run
  // keeps draws from an earlier run out of the sequence.
  const auto run = [](uint64_t seed, std::vector<int>& frames, int& filled) {
    Engine engine;
    engine.device().SetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    AdSim& sim = AdSim::Of(engine);
    sim.Seed(seed);
    sim.config(Network::Admob).fillRate = 0.3;
    std::vector<std::shared_ptr<admob::Interstitial>> ads;
    for (int i = 0; i < 400; ++i) {
      ads.push_back(Simulated(sim.admob().CreateInterstitial(kIssued.admobInterstitial)));
      ads.back()->LoadAd(admob::AdRequest::Builder().Build());
    }
    frames.assign(ads.size(), 0);
    // Counts from 1 so that 0 in frames can mean "still loading". 120 frames are 2 s, longer than
    // the 1.6 s maximum latency.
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
  // 1.6 s is frame 96, and one more frame is allowed for the rounding of summed frame times.
  EXPECT_LE(*std::max_element(a.begin(), a.end()), 97);
  // A rate of 0.3 over 400 loads gives about 120. The bounds lie 40 to either side, more than four
  // standard deviations of about 9.
  EXPECT_GT(filledA, 80);
  EXPECT_LT(filledA, 160);
}

// --- delivery ----------------------------------------------------------------------------------

TEST_F(SimTest, ReportsComeFromTheReportingThreadNeverInsideTheCall) {
  // With no latency the outcome is due at once, so only the delivery rule can hold the report back
  // until the next step. A fill rate of 0 makes the load fail, which is the report the handlers
  // listen for.
  sim_.ForEachConfig([](NetworkConfig& n) {
    n.minLatency = n.maxLatency = 0;
    n.fillRate = 0;
  });
  auto ad = Simulated(sim_.admob().CreateInterstitial(kIssued.admobInterstitial));
  ad->AddFailedToLoadHandler([this](admob::Sender, admob::FailedToLoadArgs) { Heard("failed"); });
  ad->LoadAd(admob::AdRequest::Builder().Build());
  EXPECT_TRUE(heard().empty());
  // One step is enough even though another thread makes the report: it has arrived when Step
  // returns. The other tests count on this when they check right after stepping.
  Step();
  ASSERT_EQ(heard().size(), 1u);
  EXPECT_EQ(threads_[0], sim_.reportThreadId());
  EXPECT_NE(threads_[0], std::this_thread::get_id());

  // In this mode the handler runs on the thread that calls Step, but still not inside LoadAd.
  sim_.SetDelivery(AdSim::Delivery::FrameLoop);
  auto other = Simulated(sim_.admob().CreateInterstitial(kIssued.admobInterstitial));
  other->AddFailedToLoadHandler([this](admob::Sender, admob::FailedToLoadArgs) { Heard("again"); });
  other->LoadAd(admob::AdRequest::Builder().Build());
  EXPECT_EQ(heard().size(), 1u);
  Step();
  ASSERT_EQ(heard().size(), 2u);
  EXPECT_EQ(threads_[1], std::this_thread::get_id());
}

TEST_F(SimTest, ScriptedNetworksDoNothingByThemselves) {
  // A scripted network leaves loads, initialisation and the viewer pending until the test
  // completes them by hand, so a minute of frames changes nothing.
  sim_.ForEachConfig([](NetworkConfig& n) { n.scripted = true; });
  auto ad = Simulated(sim_.admob().CreateInterstitial(kIssued.admobInterstitial));
  ad->LoadAd(admob::AdRequest::Builder().Build());
  sim_.orvia().Initialize(kIssued.orviaGameId, true);
  sim_.chartboost().SetAutoCacheAds(true);
  Seconds(60);
  EXPECT_EQ(ad->state(), admob::AdState::Loading);
  EXPECT_EQ(sim_.orvia().initState(), orvia::Sdk::InitState::Initializing);
  EXPECT_FALSE(sim_.chartboost().initialized());
  ad->CompleteLoad();
  ad->Show();
  // Far longer than an advert lasts, to show that the end too waits for EndAdvert.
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

// Shows a rewarded video directly, without a load, and checks it just before and just after the
// moment the policy should end it. The 0.1 s before and 0.05 s after leave a few frames on either
// side for rounding.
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
  // The tolerance of 0.02 s is slightly more than one frame of about 0.0167 s.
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

// Under the manual policy nothing ends by itself, and the outcome of CloseAdvert depends on the
// time shown: after the full 5 s it counts as watched, before that as closed. No step comes before
// the final check, so the outcome must have been passed on by the time each call returns.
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
  // Returns false because the skip has already ended the advert, and adds no fourth outcome.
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

// Plays one rewarded video to its end under a single fault. Only the reward and the close are
// recorded, so the expected lists show how the fault repeats, drops, delays or swaps those two.
TEST_P(Faults, BendTheReportsOfAWatchedVideo) {
  const FaultCase& c = GetParam();
  sim_.config(Network::Admob).faults = c.faults;
  sim_.config(Network::Admob).fillRate = 1;
  auto video = Simulated(sim_.admob().RewardedVideoObject());
  video->AddRewardedHandler([this](admob::Sender, admob::Reward) { Heard("reward"); });
  video->AddClosedHandler([this](admob::Sender, admob::EventArgs) { Heard("closed"); });
  video->LoadAd(admob::AdRequest::Builder().Build(), kIssued.admobRewardedVideo);
  // Longer than the default latency, which is at most 1.6 s, so the video is certain to be ready.
  Seconds(2);
  ASSERT_TRUE(video->IsLoaded());
  video->Show();
  // The video lasts 5 s, so this snapshot is taken about three frames after its end. Whatever
  // arrives in the 0.35 s after it gets a "+", which tells a delayed reward from one that is
  // merely reported after the close.
  Seconds(5.05);
  std::vector<std::string> got = heard();
  Seconds(0.35);
  for (size_t i = got.size(); i < heard().size(); ++i) got.push_back("+" + heard()[i]);
  EXPECT_EQ(got, c.expected);
}

// Takes a pointer to the switch to turn on and leaves the others at their defaults. A rate of 1
// makes the fault certain, so the rows do not depend on the random draws.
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
  // Every load is filled, so readiness depends only on initialisation, on shows and on the
  // connection.
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  orvia::Sdk& sdk = sim_.orvia();
  EXPECT_FALSE(sdk.IsReady("video"));
  sdk.Initialize(kIssued.orviaGameId, true);
  Seconds(4);
  EXPECT_TRUE(sdk.IsReady("video"));
  EXPECT_TRUE(sdk.IsReady("rewardedVideo"));
  EXPECT_FALSE(sdk.IsReady(""));
  std::vector<orvia::ShowResult> results;
  auto content = sdk.GetPlacementContent("rewardedVideo");
  // The placement content comes back as a base type, and only content that holds an advert can be
  // shown, hence the cast and the null check.
  auto* ad = dynamic_cast<orvia::ShowAdPlacementContent*>(content.get());
  ASSERT_NE(ad, nullptr);
  ad->Show([&](orvia::ShowResult r) { results.push_back(r); });
  // The show uses up the advert at once. The placement is ready again only after a new load, which
  // the 2 s after the video leave time for.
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

TEST_F(SimTest, OrviaWithoutItsGameIdNeverGetsReady) {
  for (const char* gameId : {"", "another-game"}) {
    SCOPED_TRACE(gameId);
    // A separate engine and log for each id, so that neither the SDK state nor a message from the
    // first round carries over to the second.
    Engine engine;
    engine.device().SetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    auto log = std::make_shared<CaptureSink>();
    engine.log().AddSink(log);
    orvia::Sdk& sdk = AdSim::Of(engine).orvia();
    sdk.Initialize(gameId, true);
    // 600 frames are 10 s, far beyond the default latency, so "not ready" cannot just mean "not
    // yet".
    for (int i = 0; i < 600; ++i) engine.Step(kFrame);
    EXPECT_EQ(sdk.initState(), orvia::Sdk::InitState::Failed);
    EXPECT_FALSE(sdk.IsReady("video"));
    // *gameId is the first character, which is zero for an empty string, so the message that
    // quotes the id is expected only for the other one.
    EXPECT_EQ(log->Contains("Orvia: \"another-game\" is not one this network issued"),
              *gameId != 0);
  }
}

TEST_F(SimTest, AnSdkKeyNotIssuedFailsEveryLoadAndIsNeverRepeatedInTheLog) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  applovin::Sdk& sdk = sim_.applovin();
  sdk.SetSdkKey("sk-4f1c9e0d2b7a");
  sdk.InitializeSdk();
  sdk.PreloadInterstitial();
  sdk.LoadRewardedVideo();
  Seconds(2);
  EXPECT_FALSE(sdk.HasPreloadedInterstitial());
  EXPECT_FALSE(sdk.rewardedLoaded());
  // Two loads fail because of the same key, yet the cause is logged once. Unlike the AdMob and
  // Orvia messages, this one must not quote the value.
  EXPECT_EQ(log_->Count("AppLovin: the SDK key is not one this network issued; its adverts fail "
                        "to load"),
            1u);
  EXPECT_FALSE(log_->Contains("sk-4f1c9e0d2b7a"));
}

TEST_F(SimTest, ChartboostFetchesOnShowAndRecachesByItself) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  chartboost::Sdk& sdk = sim_.chartboost();
  // A local list that hides the fixture's heard(). It holds initialisation and close events in the
  // order they come.
  std::vector<std::string> heard;
  sdk.didInitialize.Add([&](bool s) { heard.push_back(s ? "init" : "init failed"); });
  sdk.didCloseInterstitial.Add([&](chartboost::Location l) { heard.push_back("close " + l.name); });
  // Turned off before any time passes, so the successful initialisation does not fill the cache on
  // its own.
  sdk.SetAutoCacheAds(false);
  Seconds(2);
  EXPECT_EQ(heard, std::vector<std::string>{"init"});
  EXPECT_FALSE(sdk.cached(AdKind::Interstitial));
  // Nothing is cached, so the show has to fetch first. That takes at most 1.6 s, and the advert
  // then runs for 5 s, so after 2 s it is still on screen to be ended by hand.
  sdk.ShowInterstitial(chartboost::Location{"Level"});
  Seconds(2);
  ASSERT_TRUE(sim_.CurrentAdvert());
  EXPECT_EQ(sim_.CurrentAdvert()->network, Network::Chartboost);
  sim_.EndAdvert(Outcome::Closed);
  Step();
  EXPECT_EQ(heard.back(), "close Level");
  EXPECT_FALSE(sdk.cached(AdKind::Interstitial, "Level"));
  // With automatic caching on, the same show and close must end with the location cached again,
  // without a call to CacheInterstitial.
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
  // Delivery must get past this object and reach the one that has the component, although both
  // answer to the same name.
  engine_.CreateObject("Listener");  // same name, does not listen
  auto& listener = engine_.CreateObject("Listener").AddComponent<EventListener>();
  applovin::Sdk& sdk = sim_.applovin();
  sdk.PreloadInterstitial();  // before set-up: fails
  Seconds(2);
  EXPECT_TRUE(listener.events.empty());  // no listener registered yet
  sdk.SetSdkKey(kIssued.applovinSdkKey);
  sdk.InitializeSdk();
  sdk.SetEventListener("Listener");
  sdk.PreloadInterstitial();
  sdk.LoadRewardedVideo();
  Seconds(2);
  // One event for the interstitial and one for the rewarded video. The text is the same for both,
  // so only their number shows that both loaded.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADED", "LOADED"}));
  EXPECT_TRUE(sdk.HasPreloadedInterstitial());
  sdk.ShowRewardedVideo();
  Seconds(5.1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"LOADED", "LOADED", "DISPLAYED",
                                                       "REWARDAPPROVED", "HIDDEN"}));
  // The earlier show used up the loaded video, so this one must fail, and it says so through an
  // event.
  sdk.ShowRewardedVideo();  // nothing loaded
  Seconds(0.5);
  EXPECT_EQ(listener.events.back(), "DISPLAYFAILED");
  sdk.SetEventListener("Nobody");
  sdk.SendEvent("HIDDEN");
  // The event is delivered in the frame loop, so the missing listener is noticed and logged only
  // on the next step.
  Step();
  EXPECT_TRUE(log_->Contains("AppLovin event HIDDEN found no listener"));
}

TEST_F(SimTest, AudienceObjectsGoQuietWithTheirRegisteredObject) {
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  auto& owner = engine_.CreateObject("Owner");
  auto ad = Simulated(sim_.audience().CreateRewardedVideo(kIssued.audienceRewardedVideo));
  ad->Register(owner);
  int loads = 0;
  ad->didLoad = [&] { ++loads; };
  ad->LoadAd();
  // Destroyed while the load is still under way. The load itself goes on to Loaded, but the
  // callback must stay silent, because the object it was registered with is gone.
  engine_.Destroy(owner);
  Seconds(2);
  EXPECT_EQ(ad->state(), audience::AdState::Loaded);
  EXPECT_EQ(loads, 0);
}

// --- the harsher faults --------------------------------------------------------------------------

TEST_F(SimTest, ARewardHeldForTheNextShowComesRightAfterThatShowBeganOrAfterTheLimit) {
  // The reward of a watched video is held back until another show begins or heldRewardLimit
  // seconds pass. Each reward carries the number that Show returned, which tells the first show's
  // reward from the second's.
  sim_.ForEachConfig([](NetworkConfig& n) { n.fillRate = 1; });
  sim_.config(Network::Admob).faults.rewardAfterNextShow = 1;
  auto video = Simulated(sim_.admob().RewardedVideoObject());
  video->AddRewardedHandler(
      [this](admob::Sender, admob::Reward r) { Heard("reward " + std::to_string(r.show)); });
  video->AddClosedHandler([this](admob::Sender, admob::EventArgs) { Heard("closed"); });
  const auto loadAndShow = [&] {
    video->LoadAd(admob::AdRequest::Builder().Build(), kIssued.admobRewardedVideo);
    Seconds(2);
    EXPECT_TRUE(video->IsLoaded());
    return video->Show();
  };
  const uint64_t first = loadAndShow();
  Seconds(5.05);  // watched to the end
  EXPECT_EQ(heard(), std::vector<std::string>{"closed"});
  // The first reward is held for about 12 s in all, these 10 s and the 2 s of the next load. The
  // limit has to be longer than that for the reward to come through the second show.
  Seconds(10);  // however long, while no other show begins (within the limit)
  EXPECT_EQ(heard(), std::vector<std::string>{"closed"});

  const uint64_t second = loadAndShow();
  ASSERT_NE(second, first);
  EXPECT_EQ(heard().size(), 1u);  // never inside the call that showed
  Step();
  const std::string firstReward = "reward " + std::to_string(first);
  EXPECT_EQ(heard(), (std::vector<std::string>{"closed", firstReward}));
  Seconds(5.05);  // the second video watched: its reward is held in turn
  EXPECT_EQ(heard(), (std::vector<std::string>{"closed", firstReward, "closed"}));
  // No third show: it comes once the limit has passed.
  Seconds(sim_.config(Network::Admob).faults.heldRewardLimit - 1);
  EXPECT_EQ(heard().size(), 3u);
  Seconds(1.1);
  EXPECT_EQ(heard(), (std::vector<std::string>{"closed", firstReward, "closed",
                                               "reward " + std::to_string(second)}));
}

// One loaded interstitial per network: it expires after the advert lifetime and has to be loaded
// again, and a loaded one may fail to show, which the network reports through its failure report.
class AdvertLife : public SimTest, public ::testing::WithParamInterface<Network> {
 protected:
  // A fixed latency of 1 s and a lifetime of 20 s make the moments of loading and expiry
  // predictable. Show failures stay off until the test has seen the advert expire and load again.
  AdvertLife() {
    sim_.ForEachConfig([](NetworkConfig& n) {
      n.fillRate = 1;
      n.minLatency = n.maxLatency = 1;
      n.faults.advertLifetime = 20;
    });
  }
  // Starts a load on the network under test. The first call also creates the advert or listener
  // and attaches the handlers, and later calls only load again, so no report is recorded twice.
  // Ready, Show and Saw use what is created here and need Load to have run first.
  void Load() {
    switch (GetParam()) {
      case Network::Admob:
        if (!admob_) {
          admob_ = Simulated(sim_.admob().CreateInterstitial(kIssued.admobInterstitial));
          admob_->AddFailedToLoadHandler(
              [this](admob::Sender, admob::FailedToLoadArgs a) { Heard(a.message); });
        }
        admob_->LoadAd(admob::AdRequest::Builder().Build());
        break;
      case Network::Orvia:
        // Orvia fills and refills its placements by itself.
        sim_.orvia().Initialize(kIssued.orviaGameId, true);
        break;
      case Network::Chartboost:
        // There is no advert object to test for null here, so an empty handler list marks the
        // first call.
        if (sim_.chartboost().didFailToLoadInterstitial.size() == 0) {
          sim_.chartboost().SetAutoCacheAds(false);
          sim_.chartboost().didFailToLoadInterstitial.Add(
              [this](chartboost::Location, chartboost::ImpressionError e) {
                Heard(chartboost::ErrorName(e));
              });
        }
        sim_.chartboost().CacheInterstitial(chartboost::Location::Default());
        break;
      case Network::Applovin:
        if (!listener_) {
          listener_ = &engine_.CreateObject("Listener").AddComponent<EventListener>();
          sim_.applovin().SetSdkKey(kIssued.applovinSdkKey);
          sim_.applovin().InitializeSdk();
          sim_.applovin().SetEventListener("Listener");
        }
        sim_.applovin().PreloadInterstitial();
        break;
      case Network::AudienceNetwork:
        if (!audience_) {
          audience_ = Simulated(sim_.audience().CreateInterstitial(kIssued.audienceInterstitial));
          audience_->didFailWithError = [this](std::string e) { Heard(std::move(e)); };
        }
        audience_->LoadAd();
        break;
    }
  }
  bool Ready() {
    switch (GetParam()) {
      case Network::Admob:
        return admob_->IsLoaded();
      case Network::Orvia:
        return sim_.orvia().IsReady("rewardedVideo");
      case Network::Chartboost:
        return sim_.chartboost().cached(AdKind::Interstitial);
      case Network::Applovin:
        return sim_.applovin().HasPreloadedInterstitial();
      case Network::AudienceNetwork:
        return audience_->state() == audience::AdState::Loaded;
    }
    return false;
  }
  void Show() {
    switch (GetParam()) {
      case Network::Admob:
        admob_->Show();
        break;
      case Network::Orvia:
        // The result is recorded as its number, which ShowFailure expects to be 0 for a failed
        // show.
        std::dynamic_pointer_cast<orvia::ShowAdPlacementContent>(
            sim_.orvia().GetPlacementContent("rewardedVideo"))
            ->Show([this](orvia::ShowResult r) { Heard("finished " + std::to_string(int(r))); });
        break;
      case Network::Chartboost:
        sim_.chartboost().ShowInterstitial(chartboost::Location::Default());
        break;
      case Network::Applovin:
        sim_.applovin().ShowInterstitial();
        break;
      case Network::AudienceNetwork:
        // Audience Network also tells the caller directly that the show failed. This holds only
        // because the test calls Show after setting the failure rate to 1.
        EXPECT_FALSE(audience_->Show());
        break;
    }
  }
  // What the network's failure report says of a show that failed.
  std::string ShowFailure() const {
    switch (GetParam()) {
      case Network::Orvia:
        return "finished 0";
      case Network::Chartboost:
        return "Internal";
      case Network::Applovin:
        return applovin::kDisplayFailed;
      default:
        // AdMob and Audience Network share this text, which reaches the test through the same
        // handler as a failed load.
        return kShowFailedMessage;
    }
  }
  // AppLovin reports through the listener's events and the other networks through heard(). Looking
  // for one entry, not comparing the whole list, lets other reports be present.
  bool Saw(const std::string& what) {
    const auto h = heard();
    if (GetParam() == Network::Applovin) {
      return std::find(listener_->events.begin(), listener_->events.end(), what) !=
             listener_->events.end();
    }
    return std::find(h.begin(), h.end(), what) != h.end();
  }

  std::shared_ptr<admob::Interstitial> admob_;
  std::shared_ptr<audience::InterstitialAd> audience_;
  // Points to a component created on an engine object; the fixture does not delete it.
  EventListener* listener_ = nullptr;
};

// Takes one interstitial, or Orvia's rewarded placement, through loading, expiry, a second load
// and a failed show.
TEST_P(AdvertLife, ALoadedAdvertExpiresAndMayFailToShow) {
  Load();
  Seconds(2.5);
  ASSERT_TRUE(Ready());
  // This brings the clock to 22.5 s, and an advert loaded after one or two seconds expires by 22
  // s. For Orvia the check has to fall before its automatic refill, which needs another second of
  // latency.
  Seconds(20);  // loaded a second or two in, for twenty seconds
  EXPECT_FALSE(Ready());
  EXPECT_FALSE(sim_.CurrentAdvert());
  Load();
  Seconds(2.5);
  ASSERT_TRUE(Ready()) << "an expired advert loads again";

  // Switched on only now, with the advert already loaded, so the failure belongs to the show and
  // not to the load.
  sim_.ForEachConfig([](NetworkConfig& n) { n.faults.showFailures = 1; });
  Show();
  EXPECT_FALSE(sim_.CurrentAdvert());
  EXPECT_FALSE(Saw(ShowFailure()));  // never inside the call
  Seconds(0.5);
  EXPECT_TRUE(Saw(ShowFailure()));
  EXPECT_FALSE(sim_.CurrentAdvert());
}

INSTANTIATE_TEST_SUITE_P(Sim, AdvertLife,
                         ::testing::Values(Network::Admob, Network::Orvia, Network::Chartboost,
                                           Network::Applovin, Network::AudienceNetwork),
                         [](const auto& info) {
                           std::string name = NetworkName(info.param);
                           // GoogleTest does not accept spaces in the names of parameterised
                           // tests.
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(SimTest, ABannerOnScreenRefreshesUntilHiddenOrDestroyedAndIsThenLetGo) {
  // Loads take exactly 1 s and refreshes come 30 s apart, so the number of refreshes in each wait
  // below can be worked out.
  sim_.ForEachConfig([](NetworkConfig& n) {
    n.fillRate = 1;
    n.minLatency = n.maxLatency = 1;
    n.bannerRefreshSeconds = 30;
  });
  auto banner = Simulated(sim_.admob().CreateBannerView(
      kIssued.admobBanner, admob::kStandardBanner, static_cast<int>(admob::AdPosition::Bottom)));
  banner->AddFailedToLoadHandler(
      [this](admob::Sender, admob::FailedToLoadArgs a) { Heard("failed " + a.message); });
  banner->LoadAd(admob::AdRequest::Builder().Build());
  Seconds(1.5);
  // A loaded banner is visible without a call to Show, unlike the full-screen adverts.
  ASSERT_TRUE(banner->visible());
  // 1 s for the load, 30 s of waiting and 1 s for the refresh's own load make 32 s, and the clock
  // stands at 32.5 s after this.
  Seconds(31);  // refreshed at 32 s
  EXPECT_EQ(banner->refreshes(), 1);
  EXPECT_EQ(banner->loadRequests(), 1);  // by itself, not asked
  banner->Hide();
  Seconds(40);  // no refresh while hidden
  EXPECT_EQ(banner->refreshes(), 1);
  banner->Show();
  // A refresh that finds nothing reports as a failed load; the advert shown before stays.
  sim_.config(Network::Admob).fillRate = 0;
  Seconds(31);
  EXPECT_EQ(heard(), std::vector<std::string>{"failed No fill"});
  EXPECT_TRUE(banner->visible());

  // A weak pointer does not keep the banner alive, so it shows whether anything else still holds
  // it once the test has let go of its own pointer.
  std::weak_ptr<admob::BannerView> gone = banner;
  banner->Destroy();
  banner.reset();
  const uint64_t made = sim_.admob().bannersMade();
  // The old banner is required to be gone only after the next one has been made, so the order of
  // these lines matters. The new banner is never loaded and has no handler, so it adds no reports.
  auto next = sim_.admob().CreateBannerView(kIssued.admobBanner, admob::kStandardBanner, 0);
  EXPECT_EQ(sim_.admob().bannersMade(), made + 1);
  EXPECT_TRUE(gone.expired()) << "a destroyed banner is kept by nobody, its timer included";
  // Two refresh intervals, time enough for a leftover timer to add a second failure report.
  Seconds(60);
  EXPECT_EQ(heard().size(), 1u);
}

}  // namespace
}  // namespace slap::adsim
