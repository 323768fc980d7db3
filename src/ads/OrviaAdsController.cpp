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
  ShowRewardedPlacement(std::move(_onRewarded));
}

void OrviaAdsController::ShowRewardedVideo() {
  if (!Sdk().IsReady(rewardedVideoPlacementId)) return;
  ShowRewardedPlacement(nullptr);
}

// Each show gets its own finish callback, which names the show: a finish reported late, after
// the next show began, pays the completion of the video it is about.
void OrviaAdsController::ShowRewardedPlacement(AdCompletion completion) {
  const uint64_t show = ++lastShow_;
  shows_.Began(show, onRewarded, std::move(completion));
  auto content = Sdk().GetPlacementContent(rewardedVideoPlacementId);
  if (auto* ad = dynamic_cast<orvia::ShowAdPlacementContent*>(content.get())) {
    ad->Show([finished = OnFrameLoop(*this, &OrviaAdsController::AdFinished),
              show](orvia::ShowResult result) { finished(show, result); });
  }
}

void OrviaAdsController::AdFinished(uint64_t show, orvia::ShowResult result) {
  switch (result) {
    case orvia::ShowResult::Finished:
      engine().log().Info("Rewarded ad finished successfully");
      shows_.Rewarded(engine(), show, onRewarded, "OrviaAdsController reward completion");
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
