// Simulated Orvia SDK behind the Orvia interfaces: initialised once with a game identifier, it
// fills its placements by itself and refills them after every show. A placement's content of the
// advert kind shows an advert and, if asked, reports how it finished.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/sdk/OrviaSdk.h"
#include "platform/adsim/AdSim.h"

namespace slap::adsim::orvia {

using sdk::orvia::FinishCallback;
using sdk::orvia::PlacementContent;
using sdk::orvia::ShowResult;

class Sdk;

// The kind of content that shows an advert.
class ShowAdPlacementContent : public sdk::orvia::ShowAdPlacementContent {
 public:
  ShowAdPlacementContent(Sdk& sdk, std::string placementId)
      : sdk_(sdk), placementId_(std::move(placementId)) {}
  const std::string& placementId() const { return placementId_; }
  void Show() override;
  void Show(FinishCallback onFinish) override;

 private:
  Sdk& sdk_;
  std::string placementId_;
};

// Content of another kind (an in-house promotion): it shows no advert.
class PromoPlacementContent : public sdk::orvia::PlacementContent {
 public:
  explicit PromoPlacementContent(std::string placementId) : placementId_(std::move(placementId)) {}
  const std::string& placementId() const { return placementId_; }

 private:
  std::string placementId_;
};

class Sdk : public sdk::orvia::Sdk {
 public:
  // Placements every game has; others are filled once asked about.
  static constexpr const char* kDefaultPlacements[] = {"video", "rewardedVideo"};
  // How long an empty placement waits before trying again.
  static constexpr double kRefillRetrySeconds = 3;

  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  void Initialize(std::string gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) override;
  std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId) override;

  enum class InitState { None, Initializing, Initialized, Failed };
  InitState initState() const { return initState_; }
  bool initialized() const { return initState_ == InitState::Initialized; }
  int initializeCalls() const { return initializeCalls_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  int shows(const std::string& placementId) const;
  int fills(const std::string& placementId) const;

  // Scripted mode: the test finishes initialisation and fills placements; EndAdvert on the sim
  // ends a show; SendFinish repeats a finish report to the most recent show's callback.
  void CompleteInitialization(bool ok = true);
  void SetReady(const std::string& placementId, bool ready);
  // Makes the placement hand out content of the promotion kind (or the advert kind again).
  void SetPromoContent(const std::string& placementId, bool promo);
  void SendFinish(ShowResult result);

 private:
  friend class ShowAdPlacementContent;
  struct Placement {
    bool ready = false;
    bool loading = false;
    bool showing = false;
    bool promo = false;
    int shows = 0;
    int fills = 0;
    uint64_t fillToken = 0;
  };
  Placement& Known(const std::string& placementId);
  void Fill(const std::string& placementId);
  void Play(const std::string& placementId, FinishCallback onFinish);

  AdSim& sim_;
  InitState initState_ = InitState::None;
  int initializeCalls_ = 0;
  std::string gameId_;
  bool testMode_ = false;
  std::map<std::string, Placement, std::less<>> placements_;
  FinishCallback lastFinish_;
  uint64_t lastImpression_ = 0;
};

}  // namespace slap::adsim::orvia
