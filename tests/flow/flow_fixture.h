// The duel fixture with the game-flow pieces: the device online unless a test says otherwise,
// every simulated ad network scripted (nothing loads or ends by itself), and ways to get a match
// to its win or lose panel quickly.
#pragma once

#include <climits>
#include <map>
#include <string>

#include "ads/AdmobAdsController.h"
#include "ads/ApplovinAdsController.h"
#include "ads/OrviaAdsController.h"
#include "ads/ReviveOfferwall.h"
#include "ads/Simulated.h"
#include "core/Tween.h"
#include "duel/duel_fixture.h"
#include "flow/SplashManager.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/Applovin.h"
#include "platform/adsim/Orvia.h"

namespace slap::testing {

inline constexpr int32_t kIntMax = INT32_MAX;
inline constexpr int32_t kIntMin = INT32_MIN;

class FlowFixture : public DuelFixture {
 protected:
  explicit FlowFixture(uint64_t seed = 7) : DuelFixture(seed), sim(adsim::AdSim::Of(engine)) {
    SetOnline(true);
    sim.ForEachConfig([](adsim::NetworkConfig& c) { c.scripted = true; });
  }

  void SetOnline(bool on) {
    engine.device().SetReachabilityOverride(on ? Reachability::ReachableViaLocalAreaNetwork
                                               : Reachability::NotReachable);
  }

  // --- the ad networks, scripted ---------------------------------------------------------------
  // Orvia's SDK finishes starting up and its rewarded placement (or `placement`) is filled.
  void OrviaReady(const std::string& placement = "rewardedVideo") {
    sim.orvia().CompleteInitialization(true);
    sim.orvia().SetReady(placement, true);
  }
  void AdmobVideoReady() {
    Simulated(AdmobAdsController::Instance().rewardBasedVideo)->CompleteLoad();
  }
  // The viewer ends the advert on the screen; its reports are on the frame loop a frame later.
  void EndAdvert(adsim::Outcome outcome) {
    ASSERT_TRUE(sim.CurrentAdvert().has_value()) << "no advert showing";
    sim.EndAdvert(outcome);
    Frames(2);
  }

  // --- getting to a result panel ---------------------------------------------------------------
  // A match that the player wins with the first slap; returns once the reward has counted up.
  void WinMatch(std::map<std::string, int32_t> prefs = {}) {
    prefs.emplace(keys::SlapPowerBooster, 500);
    prefs.emplace(keys::Level, 1);
    prefs.emplace(keys::setter, 1);
    StartDuel(prefs);
    ASSERT_GT(PlayerSlapLands(100), 0);
    ASSERT_EQ(LinesStartingWith("PlayerWin"), 1u);
    ASSERT_TRUE(RunUntil([&] { return PanelShownAndCounted("PanelWin", "WinReward"); }, 8));
  }
  // A match that the player loses to the opponent's first slap, at a level where the opponent
  // hits far harder than 100 and has far more health than one slap takes.
  void LoseMatch(std::map<std::string, int32_t> prefs = {}) {
    prefs.emplace(keys::Level, 100);
    prefs.emplace(keys::setter, 1);
    prefs.emplace(keys::SlapPowerBooster, 0);
    StartDuel(prefs);
    ASSERT_GT(PlayerSlapLands(100), 0);
    ASSERT_GT(OpponentSlapLands(), 100);
    ASSERT_EQ(LinesStartingWith("EnemyWin"), 1u);
    ASSERT_TRUE(RunUntil([&] { return PanelShownAndCounted("PanelLose", "LoseReward"); }, 8));
  }
  bool PanelShownAndCounted(const char* panel, const char* reward) {
    return engine.Find(panel) &&
           Text(reward) == std::to_string(engine.prefs().GetInt(keys::TempCoin));
  }

  // The win panel's reward text (child 0 of child 1) and the coin counter.
  std::string WinRewardText() {
    return gc().PanelWin->transform().GetChild(1).transform().GetChild(0).Require<UiText>().text;
  }
  std::string CoinText() { return gc().TextCoin->Require<UiText>().text; }
  bool Interactable(const std::string& button) {
    return Obj(button).Require<UiButton>().interactable;
  }
  size_t FaultLines() const { return LinesStartingWith("Missing object"); }

  adsim::AdSim& sim;
};

}  // namespace slap::testing
