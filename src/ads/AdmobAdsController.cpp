/*
 * Each request gets an advert object from the SDK, attaches this controller's handlers and then
 * starts the load, so no report of that load can be missed. Reports come back through OnFrameLoop
 * to the Handle methods, which log them and mostly request the next advert. The show operations
 * use what is already loaded; for interstitials and rewarded videos, a call that finds nothing
 * ready starts a load and shows nothing. Rewarded shows also pass through `shows_`, which ties a
 * completion to the number of its show.
 */
#include "ads/AdmobAdsController.h"

#include "ads/AdNetworks.h"

namespace slap {

namespace admob = sdk::admob;

sdk::admob::Sdk& AdmobAdsController::Sdk() const {
  return AdmobSdk(engine());
}

// Offline at start: nothing is requested now; later requests come only through the operations.
void AdmobAdsController::OnStart() {
  if (engine().device().reachability() == Reachability::NotReachable) return;
  RequestInterstitial();
  RequestRewardBasedVideo();
}

void AdmobAdsController::RequestInterstitial() {
  // Every request replaces the held interstitial with a new object, so the handlers have to be
  // attached again each time.
  interstitial = Sdk().CreateInterstitial(interstitialAndroidID);
  interstitial->AddFailedToLoadHandler(
      OnFrameLoop(*this, &AdmobAdsController::HandleInterstitialFailedToLoad));
  interstitial->AddClosedHandler(OnFrameLoop(*this, &AdmobAdsController::HandleInterstitialClosed));
  interstitial->LoadAd(admob::AdRequest::Builder().ChildDirected(false).Build());
}

bool AdmobAdsController::IsInterstitialLoaded() const {
  // The pointer is still null after an offline start; that counts as not loaded, so
  // ShowInterstitial then makes the first request.
  return interstitial && interstitial->IsLoaded();
}

void AdmobAdsController::ShowInterstitial() {
  if (IsInterstitialLoaded()) {
    interstitial->Show();
  } else {
    RequestInterstitial();
  }
}

void AdmobAdsController::RequestAndShowBanner(int32_t bannerPos) {
  // Remembered so that a retry after a failed load, or ShowHiddenBanner without a banner, can
  // repeat the request at the same place.
  bannerPosition = bannerPos;
  // One banner at a time: the one held before goes first.
  if (bannerView) bannerView->Destroy();
  bannerView = Sdk().CreateBannerView(bannerAndroidID, admob::kStandardBanner, bannerPos);
  bannerView->AddFailedToLoadHandler(
      OnFrameLoop(*this, &AdmobAdsController::HandleBannerFailedToLoad));
  bannerView->AddClosedHandler(OnFrameLoop(*this, &AdmobAdsController::HandleBannerClosed));
  bannerView->LoadAd(admob::AdRequest::Builder().ChildDirected(false).Build());
}

void AdmobAdsController::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void AdmobAdsController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdmobAdsController::ShowHiddenBanner() {
  if (bannerView) {
    bannerView->Show();
  } else {
    RequestAndShowBanner(bannerPosition);
  }
}

void AdmobAdsController::RequestRewardBasedVideo() {
  rewardBasedVideo = Sdk().RewardedVideoObject();
  // Unlike the interstitial, the video object is fetched from the SDK rather than created, and
  // this method runs again after every reward and close. The flag keeps the handlers to one
  // attachment; with more, one reward would be reported several times. This relies on the SDK
  // returning the same object on each call.
  if (!rewardHandlersAttached_) {
    rewardHandlersAttached_ = true;
    rewardBasedVideo->AddRewardedHandler(
        OnFrameLoop(*this, &AdmobAdsController::HandleRewardBasedVideoRewarded));
    rewardBasedVideo->AddClosedHandler(
        OnFrameLoop(*this, &AdmobAdsController::HandleRewardBasedVideoClosed));
  }
  rewardBasedVideo->LoadAd(admob::AdRequest::Builder().Build(), rewardedVideoAndroidID);
}

bool AdmobAdsController::IsRewardedVideoLoaded() const {
  return rewardBasedVideo && rewardBasedVideo->IsLoaded();
}

// With no video loaded, `_onRewarded` is dropped and only a load is started, so the caller has to
// ask again with its completion.
void AdmobAdsController::ShowRewardBasedVideo(AdCompletion _onRewarded) {
  if (IsRewardedVideoLoaded()) {
    // The show's number comes back from the SDK; its reports cannot come inside the call.
    shows_.Began(rewardBasedVideo->Show(), onRewarded, std::move(_onRewarded));
  } else {
    engine().log().Info("Rewarded video not ready yet.");
    RequestRewardBasedVideo();
  }
}

void AdmobAdsController::ShowRewardBasedVideo() {
  if (IsRewardedVideoLoaded()) {
    shows_.Began(rewardBasedVideo->Show(), onRewarded, nullptr);
  } else {
    engine().log().Info("Rewarded video not ready yet.");
    RequestRewardBasedVideo();
  }
}

void AdmobAdsController::HandleBannerFailedToLoad(admob::Sender, admob::FailedToLoadArgs args) {
  engine().log().Info("Banner Failed to load: " + args.message);
  // The counter passes at 0, 1 and 2, giving three retries; the fourth failure finds 3 and stops.
  // Nothing here sets it back, so successful loads in between do not earn more retries.
  if (bannerRecheckCounter > 2) return;
  RequestAndShowBanner(bannerPosition);
  ++bannerRecheckCounter;
}

void AdmobAdsController::HandleBannerClosed(admob::Sender, admob::EventArgs) {
  engine().log().Info("Banner Closed event received.");
}

void AdmobAdsController::HandleInterstitialFailedToLoad(admob::Sender,
                                                        admob::FailedToLoadArgs args) {
  engine().log().Info("Interstitial Failed to load: " + args.message);
  if (interRecheckCounter > 2) return;
  RequestInterstitial();
  ++interRecheckCounter;
}

void AdmobAdsController::HandleInterstitialClosed(admob::Sender, admob::EventArgs) {
  engine().log().Info("Interstitial Closed event received.");
  RequestInterstitial();
}

void AdmobAdsController::HandleRewardBasedVideoRewarded(admob::Sender, admob::Reward args) {
  // `args.show` carries the number that Show returned, which is how the reward is matched to the
  // completion registered for that show.
  shows_.Rewarded(engine(), args.show, onRewarded, "AdmobAdsController reward completion");
  engine().log().Info("awarded");
  RequestRewardBasedVideo();
}

void AdmobAdsController::HandleRewardBasedVideoClosed(admob::Sender, admob::EventArgs) {
  RequestRewardBasedVideo();
}

}  // namespace slap
