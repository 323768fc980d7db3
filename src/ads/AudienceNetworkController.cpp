/*
 * Loads adverts ahead of time and tracks readiness in two flags: a load report sets the flag, and
 * a show clears it. Each load creates a new SDK object, registers it with this scene object and
 * sets its callbacks before LoadAd, so the reports find their handlers. Closing disposes of the
 * used object and starts the next load. The banner takes a separate path: it is shown as soon as
 * it loads, and its current position and the screen orientation are remembered so that it can be
 * placed again after a turn.
 */
#include "ads/AudienceNetworkController.h"

#include "ads/AdNetworks.h"

namespace slap {

sdk::audience::Sdk& AudienceNetworkController::Sdk() const {
  return AudienceNetworkSdk(engine());
}

// No reachability gate: the SDK's own loads fail while offline and are tried again.
void AudienceNetworkController::OnStart() {
  LoadInterstitial();
  LoadRewardedVideo();
}

// Any of the three may be null here, for instance the banner when LoadBanner was never called.
void AudienceNetworkController::OnDestroy() {
  if (adView) adView->Dispose();
  if (interstitialAd) interstitialAd->Dispose();
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
}

void AudienceNetworkController::LoadInterstitial() {
  interstitialAd = Sdk().CreateInterstitial(interstitialAndroidID);
  engine().log().Info("Loaing interstitial");
  interstitialAd->Register(object());
  interstitialAd->didLoad = OnFrameLoop(*this, &AudienceNetworkController::InterstitialDidLoad);
  interstitialAd->didFailWithError =
      OnFrameLoop(*this, &AudienceNetworkController::InterstitialDidFail);
  interstitialAd->didClose = OnFrameLoop(*this, &AudienceNetworkController::InterstitialDidClose);
  interstitialAd->LoadAd();
}

void AudienceNetworkController::InterstitialDidLoad() {
  engine().log().Info("Interstitial ad loaded.");
  isInterstitialLoaded = true;
}

void AudienceNetworkController::InterstitialDidFail(std::string error) {
  engine().log().Info("Interstitial ad failed to load with error: " + error);
  // The SDK reports on a later frame, so this retry never runs inside the load that failed.
  LoadInterstitial();
}

void AudienceNetworkController::InterstitialDidClose() {
  engine().log().Info("Interstitial ad did close.");
  // Disposed of before the reload, because LoadInterstitial overwrites the pointer and this object
  // could then no longer be reached from here.
  if (interstitialAd) interstitialAd->Dispose();
  LoadInterstitial();
}

// Returns true only when an advert was shown. False means that a load was started instead; the
// advert does not appear by itself when that load ends, so the caller has to ask again.
bool AudienceNetworkController::ShowInterstitial() {
  if (!isInterstitialLoaded) {
    LoadInterstitial();
    return false;
  }
  interstitialAd->Show();
  isInterstitialLoaded = false;
  return true;
}

void AudienceNetworkController::LoadRewardedVideo() {
  rewardedVideoAd = Sdk().CreateRewardedVideo(rewardedVideoAndroidID);
  rewardedVideoAd->Register(object());
  rewardedVideoAd->didLoad = OnFrameLoop(*this, &AudienceNetworkController::RewardedVideoDidLoad);
  rewardedVideoAd->didFailWithError =
      OnFrameLoop(*this, &AudienceNetworkController::RewardedVideoDidFailWithError);
  rewardedVideoAd->didFail =
      OnFrameLoop(*this, &AudienceNetworkController::RewardedVideoNotValidated);
  rewardedVideoAd->didClose = OnFrameLoop(*this, &AudienceNetworkController::RewardedVideoDidClose);
  rewardedVideoAd->LoadAd();
}

void AudienceNetworkController::RewardedVideoDidLoad() {
  engine().log().Info("RewardedVideo ad loaded.");
  isRewardedAdLoaded = true;
}

// No reload starts here. While the flag is false, the next ShowRewardedVideo call starts one.
void AudienceNetworkController::RewardedVideoDidFailWithError(std::string error) {
  engine().log().Info("RewardedVideo ad failed to load with error: " + error);
}

void AudienceNetworkController::RewardedVideoNotValidated() {
  LoadRewardedVideo();
  engine().log().Info("Rewarded video ad not validated, or no response from server");
}

void AudienceNetworkController::RewardedVideoDidClose() {
  engine().log().Info("Rewarded video ad did close.");
  // The close report is what runs the completion, before the used video is disposed of and the
  // next one is requested.
  RunCompletion(engine(), onRewardedVideoCompleted, "AudienceNetworkController completion");
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  LoadRewardedVideo();
}

// If no video is loaded, `onRewarded` is dropped and a load is started; a completion stored for an
// earlier show stays as it was.
void AudienceNetworkController::ShowRewardedVideo(AdCompletion onRewarded) {
  if (!isRewardedAdLoaded) {
    LoadRewardedVideo();
    return;
  }
  rewardedVideoAd->Show();
  isRewardedAdLoaded = false;
  // Storing it after Show is early enough, since the close report arrives later on the frame loop.
  onRewardedVideoCompleted = std::move(onRewarded);
}

void AudienceNetworkController::LoadBanner() {
  if (adView) adView->Dispose();
  engine().log().Info("Loaing banner");
  adView = Sdk().CreateAdView(bannerAndroidID, bannerSize);
  adView->Register(object());
  // Set already at the request, although the banner appears only in BannerDidLoad. A new load
  // therefore discards any position chosen through ChangePosition and goes back to
  // `bannerPosition`.
  currentAdViewPosition = bannerPosition;
  adView->didLoad = OnFrameLoop(*this, &AudienceNetworkController::BannerDidLoad);
  adView->didFailWithError = OnFrameLoop(*this, &AudienceNetworkController::BannerDidFail);
  adView->LoadAd();
}

void AudienceNetworkController::BannerDidLoad() {
  // Gives OnScreenRectChanged its baseline, so a screen change that leaves the orientation alone
  // does not place the banner again.
  currentScreenOrientation = engine().device().orientation();
  engine().log().Info("Banner loaded.");
  if (adView) adView->Show(static_cast<AdPosition>(bannerPosition));
}

void AudienceNetworkController::BannerDidFail(std::string error) {
  engine().log().Info("Banner failed to load with error: " + error);
  // LoadBanner disposes of the failed view before it creates the next one.
  LoadBanner();
}

void AudienceNetworkController::DestroyBanner() {
  if (adView) adView->Dispose();
}

// Steps through the positions in a ring: custom (0) to top (1), top to bottom (2), bottom back to
// custom. Any other value is left alone.
void AudienceNetworkController::ChangePosition() {
  switch (currentAdViewPosition) {
    case static_cast<int>(AdPosition::Custom):
      setAdViewPosition(static_cast<int>(AdPosition::Top));
      break;
    case static_cast<int>(AdPosition::Top):
      setAdViewPosition(static_cast<int>(AdPosition::Bottom));
      break;
    case static_cast<int>(AdPosition::Bottom):
      setAdViewPosition(static_cast<int>(AdPosition::Custom));
      break;
    default:
      break;
  }
}

void AudienceNetworkController::setAdViewPosition(int adPosition) {
  // Without a banner there is nothing to place, and nothing to remember.
  if (!adView) return;
  switch (adPosition) {
    case static_cast<int>(AdPosition::Custom):
      adView->Show(0.0, 100.0);
      break;
    case static_cast<int>(AdPosition::Top):
    case static_cast<int>(AdPosition::Bottom):
      adView->Show(static_cast<AdPosition>(adPosition));
      break;
    default:
      // Returning here keeps an unknown value out of `currentAdViewPosition`, which ChangePosition
      // and OnScreenRectChanged build on.
      return;
  }
  currentAdViewPosition = adPosition;
}

void AudienceNetworkController::OnScreenRectChanged() {
  if (!adView) return;
  const ScreenOrientation now = engine().device().orientation();
  // An empty optional never equals an orientation, so a screen change before the first load report
  // goes on to place the banner and record the orientation.
  if (currentScreenOrientation == now) return;
  setAdViewPosition(currentAdViewPosition);
  currentScreenOrientation = now;
}

}  // namespace slap
