/*
 * Sets the SDK up in a routine at start, then works through two channels: direct calls for loading
 * and showing, and named events that arrive through Invoke. Load failures and closes reload both
 * advert kinds until the shared counter reaches its limit.
 */
#include "ads/ApplovinAdsController.h"

#include "ads/AdNetworks.h"
#include "core/Operations.h"

namespace slap {

sdk::applovin::Sdk& ApplovinAdsController::Sdk() const {
  return ApplovinSdk(engine());
}

bool ApplovinAdsController::Invoke(std::string_view op, const OpArg& arg) {
  // The string must match the operation name the SDK calls; renaming the method alone does not
  // change it.
  static constexpr Operation<ApplovinAdsController> kOps[] = {
      {"onAppLovinEventReceived", &ApplovinAdsController::onAppLovinEventReceived}};
  return InvokeFromTable(*this, kOps, op, arg);
}

void ApplovinAdsController::OnStart() {
  StartRoutine(SetUp());
}

Routine ApplovinAdsController::SetUp() {
  // Offline at start: nothing is set up in this run.
  if (engine().device().reachability() == Reachability::NotReachable) co_return;
  sdk::applovin::Sdk& sdk = Sdk();
  sdk.SetSdkKey(SDK_KEY);
  sdk.InitializeSdk();
  sdk.SetTestAdsEnabled(isTestMode ? "true" : "false");
  sdk.SetEventListener(object().name());
  co_await Wait(1);
  // The SDK is looked up afresh after the wait, since SetAdNetworks may have replaced the wiring
  // meanwhile.
  Sdk().PreloadInterstitial();
  Sdk().LoadRewardedVideo();
}

bool ApplovinAdsController::IsInterstitialAvailable() const {
  return Sdk().HasPreloadedInterstitial();
}

void ApplovinAdsController::ShowInterstitial() {
  engine().log().Info("Showing interstitial ad");
  Sdk().ShowInterstitial();
  Sdk().PreloadInterstitial();
  availabilityRecheckCounter = 0;
}

void ApplovinAdsController::ShowRewardedVideo() {
  // Clears any earlier completion so that this show's reward cannot run it.
  onRewarded = nullptr;
  Sdk().ShowRewardedVideo();
  Sdk().LoadRewardedVideo();
  availabilityRecheckCounter = 0;
}

void ApplovinAdsController::ShowRewardedVideo(AdCompletion _onRewarded) {
  onRewarded = std::move(_onRewarded);
  Sdk().ShowRewardedVideo();
}

void ApplovinAdsController::onAppLovinEventReceived(std::string ev) {
  if (ev == "LOADFAILED" || ev == "HIDDEN") {
    // Values 0, 1 and 2 allow a reload; at 3 events are ignored until a show resets the counter.
    if (availabilityRecheckCounter > 2) return;
    Sdk().PreloadInterstitial();
    Sdk().LoadRewardedVideo();
    ++availabilityRecheckCounter;
  } else if (ev == "REWARDAPPROVED") {
    RunCompletion(engine(), onRewarded, "ApplovinAdsController reward completion");
  }
}

}  // namespace slap
