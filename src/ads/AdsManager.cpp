#include "ads/AdsManager.h"

#include <cstddef>
#include <vector>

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

// --- fallback chains ---------------------------------------------------------------------------
// Each priority names the networks to try, in order; the first one whose advert is ready shows
// it. A controller is asked for (and so made, the first time) only when its turn comes.

namespace {

struct InterstitialStep {
  bool (*ready)();
  void (*show)();
};
struct RewardedStep {
  bool (*ready)();
  void (*show)(AdCompletion);
};

constexpr InterstitialStep kAdmobInterstitial{
    [] { return AdmobAdsController::Instance().IsInterstitialLoaded(); },
    [] { AdmobAdsController::Instance().ShowInterstitial(); }};
constexpr InterstitialStep kOrviaInterstitial{
    [] { return OrviaAdsController::Instance().IsInterstitialAvailable(); },
    [] { OrviaAdsController::Instance().ShowInterstitial(); }};
// The last resort is asked to show whether or not it has anything.
constexpr InterstitialStep kApplovinInterstitialAnyway{
    [] { return true; }, [] { ApplovinAdsController::Instance().ShowInterstitial(); }};

constexpr RewardedStep kAdmobRewarded{
    [] { return AdmobAdsController::Instance().IsRewardedVideoLoaded(); },
    [](AdCompletion done) {
      AdmobAdsController::Instance().ShowRewardBasedVideo(std::move(done));
    }};
constexpr RewardedStep kOrviaRewarded{
    [] { return OrviaAdsController::Instance().IsRewardedVideoAvailable(); },
    [](AdCompletion done) { OrviaAdsController::Instance().ShowRewardedVideo(std::move(done)); }};

// Indexed by the priority's value; priorities without a row show nothing.
const std::vector<InterstitialStep> kInterstitialChains[] = {
    /* Admob */ {kAdmobInterstitial, kOrviaInterstitial},
    /* Orvia */ {kOrviaInterstitial, kAdmobInterstitial, kApplovinInterstitialAnyway},
    /* Applovin */ {},
    /* Facebook */ {},
    /* Chartbost */ {},
};
const std::vector<RewardedStep> kRewardedChains[] = {
    /* Admob */ {kAdmobRewarded, kOrviaRewarded},
    /* Orvia */ {kOrviaRewarded, kAdmobRewarded},
    /* Applovin */ {},
};

template <class Step, size_t N>
const Step* FirstReady(const std::vector<Step> (&chains)[N], int32_t priority) {
  if (priority < 0 || static_cast<size_t>(priority) >= N) return nullptr;
  for (const Step& step : chains[priority]) {
    if (step.ready()) return &step;
  }
  return nullptr;
}

}  // namespace

void AdsManager::ShowInterstitial(InterstitialAdPriority priority) {
  if (AdsRemoved() || Offline()) return;
  if (const InterstitialStep* step =
          FirstReady(kInterstitialChains, static_cast<int32_t>(priority))) {
    step->show();
  }
}

void AdsManager::ShowRewardedVideo(RewardedVideoAdPriority priority, AdCompletion OnComplete) {
  // Ad removal does not block rewarded videos: the player asks for them.
  if (Offline()) return;
  if (const RewardedStep* step = FirstReady(kRewardedChains, static_cast<int32_t>(priority))) {
    step->show(std::move(OnComplete));
  }
}

}  // namespace slap
