#include "ads/AdsManager.h"

#include "ads/AdmobAdsController.h"
#include "ads/ApplovinAdsController.h"
#include "ads/ChartboostAdsController.h"
#include "ads/OrviaAdsController.h"
#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"

namespace slap {

// The gates are read before any controller is asked for, so a refused call creates none.
bool AdsManager::AdsRemoved() {
  return Engine::Current().prefs().GetInt(keys::RemoveAds) != 0;
}

bool AdsManager::Offline() {
  return Engine::Current().device().reachability() == Reachability::NotReachable;
}

void AdsManager::ShowAdmobBanner(int32_t adPosition) {
  if (AdsRemoved() || Offline()) return;
  AdmobAdsController::Instance().RequestAndShowBanner(adPosition);
}

void AdsManager::DestroyAdmobBanner() {
  if (Offline()) return;
  AdmobAdsController& admob = AdmobAdsController::Instance();
  if (admob.bannerView) admob.bannerView->Destroy();
}

void AdsManager::ShowAdmobInterstitial() {
  if (AdsRemoved() || Offline()) return;
  AdmobAdsController::Instance().ShowInterstitial();
}

void AdsManager::ShowOrviaInterstitial() {
  if (AdsRemoved() || Offline()) return;
  OrviaAdsController::Instance().ShowInterstitial();
}

void AdsManager::ShowChartboostInterstitial() {
  if (AdsRemoved() || Offline()) return;
  ChartboostAdsController::Instance().ShowInterstitial();
}

void AdsManager::RemoveAllAds() {
  if (AdsRemoved() || Offline()) return;
  AdmobAdsController& admob = AdmobAdsController::Instance();
  if (admob.bannerView) admob.bannerView->Hide();
}

void AdsManager::ShowInterstitial(InterstitialAdPriority priority) {
  if (AdsRemoved() || Offline()) return;
  switch (priority) {
    case InterstitialAdPriority::Admob: {
      AdmobAdsController& admob = AdmobAdsController::Instance();
      if (admob.IsInterstitialLoaded()) {
        admob.ShowInterstitial();
        return;
      }
      OrviaAdsController& orvia = OrviaAdsController::Instance();
      if (orvia.IsInterstitialAvailable()) orvia.ShowInterstitial();
      return;
    }
    case InterstitialAdPriority::Orvia: {
      OrviaAdsController& orvia = OrviaAdsController::Instance();
      if (orvia.IsInterstitialAvailable()) {
        orvia.ShowInterstitial();
        return;
      }
      AdmobAdsController& admob = AdmobAdsController::Instance();
      if (admob.IsInterstitialLoaded()) {
        admob.ShowInterstitial();
        return;
      }
      // The last resort is asked to show whether or not it has anything.
      ApplovinAdsController::Instance().ShowInterstitial();
      return;
    }
    default:
      return;
  }
}

void AdsManager::ShowRewardedVideo(RewardedVideoAdPriority priority, AdCompletion OnComplete) {
  // Ad removal does not block rewarded videos: the player asks for them.
  if (Offline()) return;
  switch (priority) {
    case RewardedVideoAdPriority::Admob: {
      AdmobAdsController& admob = AdmobAdsController::Instance();
      if (admob.IsRewardedVideoLoaded()) {
        admob.ShowRewardBasedVideo(std::move(OnComplete));
        return;
      }
      OrviaAdsController& orvia = OrviaAdsController::Instance();
      if (orvia.IsRewardedVideoAvailable()) orvia.ShowRewardedVideo(std::move(OnComplete));
      return;
    }
    case RewardedVideoAdPriority::Orvia: {
      OrviaAdsController& orvia = OrviaAdsController::Instance();
      if (orvia.IsRewardedVideoAvailable()) {
        orvia.ShowRewardedVideo(std::move(OnComplete));
        return;
      }
      AdmobAdsController& admob = AdmobAdsController::Instance();
      if (admob.IsRewardedVideoLoaded()) admob.ShowRewardBasedVideo(std::move(OnComplete));
      return;
    }
    default:
      return;
  }
}

}  // namespace slap
