// Wraps the Orvia SDK: initialises it once (online only), answers whether its interstitial and
// rewarded placements are ready, shows them, and runs the facade's completion for a rewarded
// video watched to the end. Orvia fills its placements by itself.
#pragma once

#include <string>

#include "ads/PersistentSingleton.h"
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
  void AdFinished(sdk::orvia::ShowResult result);
  void ShowRewardedPlacement();
  sdk::orvia::Sdk& Sdk() const;
};

}  // namespace slap
