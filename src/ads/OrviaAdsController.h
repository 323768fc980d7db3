// Wraps the Orvia SDK: initialises it once (online only), answers whether its interstitial and
// rewarded placements are ready, shows them, and runs the facade's completion for a rewarded
// video watched to the end. Orvia fills its placements by itself.
#pragma once

#include <cstdint>
#include <string>

#include "ads/PersistentSingleton.h"
#include "ads/RewardedShows.h"
#include "ads/SdkReports.h"
#include "ads/sdk/OrviaSdk.h"

namespace slap {

class OrviaAdsController : public PersistentSingleton<OrviaAdsController> {
 public:
  std::string gameId;
  std::string interstitialPlacementId = "video";
  std::string rewardedVideoPlacementId = "rewardedVideo";
  bool isTestMode = true;
  AdCompletion onRewarded;

  bool IsInterstitialAvailable() const;
  void ShowInterstitial();
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo(AdCompletion _onRewarded);
  void ShowRewardedVideo();

 private:
  void OnStart() override;
  // The finish report of show `show` (the controller numbers its rewarded shows).
  void AdFinished(uint64_t show, sdk::orvia::ShowResult result);
  void ShowRewardedPlacement(AdCompletion completion);
  sdk::orvia::Sdk& Sdk() const;
  RewardedShows shows_;
  uint64_t lastShow_ = 0;
};

}  // namespace slap
