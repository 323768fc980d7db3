/*
 * Drives the AdsManager facade against simulated ad networks and checks which network is asked to
 * show, which calls are refused and when a rewarded completion is paid. The routing tests are
 * tables: a case sets readiness, takes a snapshot of the counters, makes one facade call and reads
 * the network off the difference. The gate tests start in a scene without controllers, so that a
 * controller existing afterwards tells that the call got past its checks. The last tests play
 * longer flows for banners, rewards and the calls that name a single network. Where a reward is
 * checked, Frames runs first so that reports already sent have been delivered.
 */
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsTestFixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

using adsim::Outcome;

// None means that no show counter compared by Shown went up. Chartboost has no counter there, so a
// request to it would not be noticed by the routing tests.
enum Shower { None, AdmobShows, OrviaShows, ApplovinShows };

// The facade with scripted networks whose readiness each case sets.
class FacadeTest : public AdsTest {
 protected:
  // Scripted must come before Load: the controllers request their first adverts while the scene
  // starts, and those requests have to wait for SetReady instead of finishing by themselves.
  FacadeTest() {
    Scripted();
    Load();
    sim_.orvia().CompleteInitialization(true);
  }

  // False means different things for the two networks. For AdMob it leaves the pending load
  // unfinished, so an advert that has loaded cannot be made idle again here; for Orvia the flag is
  // set either way. Only the chosen kind, rewarded or interstitial, is touched.
  void SetReady(bool admobReady, bool orviaReady, bool rewarded) {
    if (rewarded) {
      if (admobReady) Simulated(Admob().rewardBasedVideo)->CompleteLoad();
      sim_.orvia().SetReady("rewardedVideo", orviaReady);
    } else {
      if (admobReady) Simulated(Admob().interstitial)->CompleteLoad();
      sim_.orvia().SetReady("video", orviaReady);
    }
  }

  // Which network was asked to show since the counts were taken.
  struct Counts {
    // These are running totals, so a single value says nothing; only the difference between two
    // snapshots does.
    int admobInterstitialShows, admobRewardedShows, orviaInterstitialShows, orviaRewardedShows,
        applovinShows;
    // Counts the AdMob interstitials created. The load counters are read from the advert the
    // controller holds now, so a replaced advert would start a new count and could hide a reload;
    // this total reveals it.
    size_t admobInterstitials;
    int admobInterstitialLoads, admobRewardedLoads;
  };
  Counts Take() {
    // The values are matched to the fields of Counts by position. Most are plain ints, so two
    // swapped entries would still compile and credit a show to the wrong network.
    return {Simulated(Admob().interstitial)->showRequests(),
            Simulated(Admob().rewardBasedVideo)->showRequests(),
            sim_.orvia().shows("video"),
            sim_.orvia().shows("rewardedVideo"),
            sim_.applovin().interstitialShows(),
            sim_.admob().interstitialsMade(),
            Simulated(Admob().interstitial)->loadRequests(),
            Simulated(Admob().rewardBasedVideo)->loadRequests()};
  }
  // Names the network whose show counter rose since `before`. If Orvia's rewarded count went from
  // 0 to 1 and the others stood still, `shown` holds just OrviaShows. Only the requested kind is
  // compared for AdMob and Orvia, while the load checks cover both kinds.
  Shower Shown(const Counts& before, bool rewarded) {
    const Counts now = Take();
    std::vector<Shower> shown;
    if (rewarded ? now.admobRewardedShows > before.admobRewardedShows
                 : now.admobInterstitialShows > before.admobInterstitialShows) {
      shown.push_back(AdmobShows);
    }
    if (rewarded ? now.orviaRewardedShows > before.orviaRewardedShows
                 : now.orviaInterstitialShows > before.orviaInterstitialShows) {
      shown.push_back(OrviaShows);
    }
    // AppLovin is judged by its interstitial shows for both kinds, since the rewarded table
    // expects no show from it.
    if (now.applovinShows > before.applovinShows) shown.push_back(ApplovinShows);
    // A network only asked whether it is ready gets no load request from the facade.
    EXPECT_EQ(now.admobInterstitials, before.admobInterstitials);
    EXPECT_EQ(now.admobInterstitialLoads, before.admobInterstitialLoads);
    EXPECT_EQ(now.admobRewardedLoads, before.admobRewardedLoads);
    // At most one, not exactly one, because a case may rightly end with no show. Should two have
    // been asked, the test fails here and the first in the order AdMob, Orvia, AppLovin is
    // returned.
    EXPECT_LE(shown.size(), 1u) << "exactly one network may be asked to show";
    return shown.empty() ? None : shown.front();
  }
};

// The priority is a plain int so that the tables can also hold numbers that have no enumerator;
// the tests cast it at the call.
struct RouteCase {
  int priority;
  bool admobReady;
  bool orviaReady;
  Shower expected;
};

// "Priority1_AdmobReady_OrviaIdle": the case's inputs, which make it unique.
std::string RouteName(const ::testing::TestParamInfo<RouteCase>& info) {
  // The expected network is left out of the name, as the inputs already tell the rows apart. A
  // priority of -1 brings a minus sign into the text, and GoogleTest accepts only letters, digits
  // and underscores in such names, hence the pass through TestName.
  const RouteCase& c = info.param;
  return TestName("Priority" + std::to_string(c.priority)) +
         YesNo(c.admobReady, "_AdmobReady", "_AdmobIdle") +
         YesNo(c.orviaReady, "_OrviaReady", "_OrviaIdle");
}

class InterstitialRouting : public FacadeTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(InterstitialRouting, ShowsAtTheFirstReadyNetworkOfThePriority) {
  const RouteCase c = GetParam();
  SetReady(c.admobReady, c.orviaReady, false);
  // Taken after SetReady, so that only what the facade itself causes shows up in the difference.
  const Counts before = Take();
  AdsManager::ShowInterstitial(static_cast<InterstitialAdPriority>(c.priority));
  EXPECT_EQ(Shown(before, false), c.expected);
}

// Priority 0 tries AdMob and then Orvia; priority 1 tries Orvia, then AdMob, and falls back to
// AppLovin when neither is ready. With the 6 other priorities in 4 readiness combinations each,
// the table has 8 + 24 = 32 rows.
std::vector<RouteCase> InterstitialCases() {
  std::vector<RouteCase> cases = {
      {0, true, true, AdmobShows},  {0, true, false, AdmobShows},     {0, false, true, OrviaShows},
      {0, false, false, None},      {1, true, true, OrviaShows},      {1, false, true, OrviaShows},
      {1, true, false, AdmobShows}, {1, false, false, ApplovinShows},
  };
  // Applovin, Facebook, Chartbost and values outside the enumeration lead to nothing.
  for (int priority : {2, 3, 4, 5, -1, 1000}) {
    // Readiness is still varied here, to show that a ready network is not used as a fallback for a
    // priority that leads nowhere.
    for (bool a : {false, true}) {
      for (bool o : {false, true}) cases.push_back({priority, a, o, None});
    }
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Facade, InterstitialRouting, ::testing::ValuesIn(InterstitialCases()),
                         RouteName);

class RewardedRouting : public FacadeTest, public ::testing::WithParamInterface<RouteCase> {};

// Checks the route first, then that a reward from a network that was not chosen leaves the
// completion alone, and last that the chosen network pays it once.
TEST_P(RewardedRouting, ShowsAtTheFirstReadyNetworkAndOnlyItsRewardPays) {
  const RouteCase c = GetParam();
  SetReady(c.admobReady, c.orviaReady, true);
  const Counts before = Take();
  CompletionProbe probe;
  AdsManager::ShowRewardedVideo(static_cast<RewardedVideoAdPriority>(c.priority), probe.Make());
  const Shower shown = Shown(before, true);
  EXPECT_EQ(shown, c.expected);
  // The completion went to the network that shows, and nowhere else.
  EXPECT_EQ(static_cast<bool>(Admob().onRewarded), shown == AdmobShows);
  EXPECT_EQ(static_cast<bool>(Orvia().onRewarded), shown == OrviaShows);

  // The other network reporting a reward pays nothing.
  if (shown != AdmobShows) Simulated(Admob().rewardBasedVideo)->SendRewarded();
  if (shown != OrviaShows) sim_.orvia().SendFinish(adsim::orvia::ShowResult::Finished);
  // Delivers the foreign rewards before the count is read; without this frame the zero below would
  // prove nothing.
  Frames();
  EXPECT_EQ(probe.runs, 0);
  // With no show there is no advert to end, and both networks have already reported a reward in
  // vain.
  if (shown == None) return;
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
}

// Differs from the interstitial table in its eighth row: priority 1 with neither network ready
// ends in None, as rewarded videos have no AppLovin fallback.
std::vector<RouteCase> RewardedCases() {
  std::vector<RouteCase> cases = {
      {0, true, true, AdmobShows},  {0, true, false, AdmobShows}, {0, false, true, OrviaShows},
      {0, false, false, None},      {1, true, true, OrviaShows},  {1, false, true, OrviaShows},
      {1, true, false, AdmobShows}, {1, false, false, None},
  };
  for (int priority : {2, 3, -1, 77}) {
    for (bool a : {false, true}) {
      for (bool o : {false, true}) cases.push_back({priority, a, o, None});
    }
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Facade, RewardedRouting, ::testing::ValuesIn(RewardedCases()), RouteName);

// --- gates ---------------------------------------------------------------------------------------

struct GateCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must pass
  // fixed arguments.
  void (*call)();
  bool adRemovalGate;  // refused while ads are removed
};
// Tests pick a row by its index, and the range is taken from the array's size, so an added row is
// tested without further changes. Its name becomes part of a test name and must keep to letters,
// digits and underscores.
const GateCase kOperations[] = {
    {"ShowAdmobBanner", [] { AdsManager::ShowAdmobBanner(1); }, true},
    {"DestroyAdmobBanner", [] { AdsManager::DestroyAdmobBanner(); }, false},
    {"ShowAdmobInterstitial", [] { AdsManager::ShowAdmobInterstitial(); }, true},
    {"ShowOrviaInterstitial", [] { AdsManager::ShowOrviaInterstitial(); }, true},
    {"ShowChartboostInterstitial", [] { AdsManager::ShowChartboostInterstitial(); }, true},
    {"RemoveAllAds", [] { AdsManager::RemoveAllAds(); }, true},
    {"ShowInterstitialAdmob", [] { AdsManager::ShowInterstitial(InterstitialAdPriority::Admob); },
     true},
    {"ShowInterstitialOrvia", [] { AdsManager::ShowInterstitial(InterstitialAdPriority::Orvia); },
     true},
    {"ShowRewardedVideoAdmob",
     [] { AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Admob, [] {}); }, false},
    {"ShowRewardedVideoOrvia",
     [] { AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, [] {}); }, false},
};

// In a scene without controllers a call that passes its gates asks for (and so creates) at
// least one controller; a refused call creates none.
class Gates : public AdsTest,
              public ::testing::WithParamInterface<std::tuple<int, int, Reachability>> {};

// Asks for RegisteredInstance because Instance would create a missing controller and so make the
// answer true by itself.
bool AnyController() {
  return AdmobAdsController::RegisteredInstance() || OrviaAdsController::RegisteredInstance() ||
         ChartboostAdsController::RegisteredInstance() ||
         ApplovinAdsController::RegisteredInstance() ||
         AudienceNetworkController::RegisteredInstance();
}

TEST_P(Gates, RefusedCallsDoNothingAndCreateNoController) {
  const auto [op, removeAds, reach] = GetParam();
  const GateCase& c = kOperations[op];
  Scripted();
  Load("Empty");
  engine.prefs().SetInt(keys::RemoveAds, removeAds);
  engine.device().SetReachabilityOverride(reach);
  // Counted after the scene and the settings are in place, so that any difference comes from the
  // call alone.
  const size_t objects = engine.liveObjectCount();

  c.call();
  // Being offline refuses every operation. Online, only the rows with adRemovalGate look at the
  // stored value, and anything but 0 refuses them: with -5, ShowAdmobBanner is refused while
  // DestroyAdmobBanner passes.
  const bool passes = reach != Reachability::NotReachable && (!c.adRemovalGate || removeAds == 0);
  EXPECT_EQ(AnyController(), passes) << c.name;
  if (!passes) {
    EXPECT_EQ(engine.liveObjectCount(), objects) << c.name;
  }
}

// 10 operations, 3 stored values and 3 kinds of reachability give 90 cases.
INSTANTIATE_TEST_SUITE_P(
    Facade, Gates,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kOperations))),
                       ::testing::Values(0, 1, -5),
                       ::testing::Values(Reachability::NotReachable,
                                         Reachability::ReachableViaCarrierDataNetwork,
                                         Reachability::ReachableViaLocalAreaNetwork)),
    [](const auto& info) {
      const int reach = static_cast<int>(std::get<2>(info.param));
      // The sign is spelled out for the test name: -5 becomes "RemoveAdsMinus5".
      const int removeAds = std::get<1>(info.param);
      return std::string(kOperations[std::get<0>(info.param)].name) + "_RemoveAds" +
             (removeAds < 0 ? "Minus" + std::to_string(-removeAds) : std::to_string(removeAds)) +
             "_Reach" + std::to_string(reach);
    });

// --- whole flows through the facade ------------------------------------------------------------

TEST_F(FacadeTest, WithAdsRemovedRewardedVideosStillShowAndPay) {
  engine.prefs().SetInt(keys::RemoveAds, 1);
  SetReady(false, true, true);
  CompletionProbe probe;
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, probe.Make());
  sim_.EndAdvert(Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
  EXPECT_EQ(Lines("Rewarded ad finished successfully"), 1u);
}

TEST_F(FacadeTest, OfflineNothingRunsNotEvenTheBannerDestruction) {
  AdsManager::ShowAdmobBanner(1);
  auto banner = Simulated(Admob().bannerView);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->position(), 1);
  banner->CompleteLoad();
  // Both networks are made ready so that being offline is the only reason left for a refusal.
  SetReady(true, true, true);

  SetOnline(false);
  CompletionProbe probe;
  AdsManager::DestroyAdmobBanner();
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Admob, probe.Make());
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, probe.Make());
  EXPECT_FALSE(banner->destroyed());
  EXPECT_FALSE(sim_.CurrentAdvert());
  Frames();
  EXPECT_EQ(probe.runs, 0);

  // The same call now works, which shows that reachability is looked up at each call.
  SetOnline(true);
  AdsManager::DestroyAdmobBanner();
  EXPECT_TRUE(banner->destroyed());
  // The destroyed view stays in place.
  EXPECT_EQ(Simulated(Admob().bannerView), banner);
}

TEST_F(FacadeTest, RemoveAllAdsHidesTheBannerUntilShownAgain) {
  AdsManager::ShowAdmobBanner(1);
  auto banner = Simulated(Admob().bannerView);
  banner->CompleteLoad();
  EXPECT_TRUE(banner->visible());

  // RemoveAllAds is itself behind the ad removal gate. With the value at 1 it does nothing and the
  // banner stays; only with 0 does it hide the banner, without destroying it.
  engine.prefs().SetInt(keys::RemoveAds, 1);
  AdsManager::RemoveAllAds();
  EXPECT_TRUE(banner->visible());
  engine.prefs().SetInt(keys::RemoveAds, 0);
  AdsManager::RemoveAllAds();
  EXPECT_FALSE(banner->visible());
  EXPECT_FALSE(banner->destroyed());
  Admob().ShowHiddenBanner();
  EXPECT_TRUE(banner->visible());
  // One banner made in total: the hidden view was shown again, not replaced.
  EXPECT_EQ(sim_.admob().bannersMade(), 1u);
}

TEST_F(FacadeTest, SingleNetworkInterstitialsGoToTheirNetwork) {
  Simulated(Admob().interstitial)->CompleteLoad();
  AdsManager::ShowAdmobInterstitial();
  EXPECT_EQ(Simulated(Admob().interstitial)->state(), adsim::admob::AdState::Showing);

  sim_.orvia().SetReady("video", true);
  AdsManager::ShowOrviaInterstitial();
  EXPECT_EQ(sim_.orvia().shows("video"), 1);

  AdsManager::ShowChartboostInterstitial();
  // No Chartboost advert was cached, so this counts the request to show and not an advert on
  // screen.
  EXPECT_EQ(sim_.chartboost().showRequests(adsim::AdKind::Interstitial, "Default"), 1);
}

}  // namespace
}  // namespace slap::testing
