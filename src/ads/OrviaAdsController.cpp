#include "ads/OrviaAdsController.h"

#include "ads/AdNetworks.h"

namespace slap {

namespace orvia = sdk::orvia;

sdk::orvia::Sdk& OrviaAdsController::Sdk() const {
  return OrviaSdk(engine());
}

// Offline at start: the SDK stays uninitialised for the run and is never ready.
void OrviaAdsController::OnStart() {
  if (engine().device().reachability() == Reachability::NotReachable) return;
  Sdk().Initialize(gameId, isTestMode);
}

bool OrviaAdsController::IsInterstitialAvailable() const {
  return Sdk().IsReady(interstitialPlacementId);
}

void OrviaAdsController::ShowInterstitial() {
  if (!Sdk().IsReady(interstitialPlacementId)) return;
  auto content = Sdk().GetPlacementContent(interstitialPlacementId);
  if (auto* ad = dynamic_cast<orvia::ShowAdPlacementContent*>(content.get())) ad->Show();
}

bool OrviaAdsController::IsRewardedVideoAvailable() const {
  return Sdk().IsReady(rewardedVideoPlacementId);
}

void OrviaAdsController::ShowRewardedVideo(AdCompletion _onRewarded) {
  if (!Sdk().IsReady(rewardedVideoPlacementId)) return;
  onRewarded = std::move(_onRewarded);
  ShowRewardedPlacement();
}

void OrviaAdsController::ShowRewardedVideo() {
  if (!Sdk().IsReady(rewardedVideoPlacementId)) return;
  onRewarded = nullptr;
  ShowRewardedPlacement();
}

void OrviaAdsController::ShowRewardedPlacement() {
  auto content = Sdk().GetPlacementContent(rewardedVideoPlacementId);
  if (auto* ad = dynamic_cast<orvia::ShowAdPlacementContent*>(content.get())) {
    ad->Show(OnFrameLoop(*this, &OrviaAdsController::AdFinished));
  }
}

void OrviaAdsController::AdFinished(orvia::ShowResult result) {
  switch (result) {
    case orvia::ShowResult::Finished:
      engine().log().Info("Rewarded ad finished successfully");
      RunCompletion(engine(), onRewarded, "OrviaAdsController reward completion");
      break;
    case orvia::ShowResult::Skipped:
      engine().log().Info("Rewarded ad skipped by the user");
      break;
    case orvia::ShowResult::Failed:
      engine().log().Info("Rewarded ad failed to show");
      break;
  }
}

}  // namespace slap
