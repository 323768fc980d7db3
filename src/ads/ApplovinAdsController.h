// Wraps the AppLovin SDK: set up at start (online only), one interstitial and one rewarded video
// preloaded, shows on request whatever the SDK has, and at most three reloads after failures or
// closes between two shows. The SDK finds the controller by its scene object's name and calls
// the operation onAppLovinEventReceived with each event's name.
#pragma once

#include <cstdint>
#include <string>

#include "ads/PersistentSingleton.h"
#include "ads/SdkReports.h"
#include "ads/sdk/ApplovinSdk.h"

namespace slap {

class ApplovinAdsController : public PersistentSingleton<ApplovinAdsController> {
 public:
  // A setting supplied with the scene; handed to the SDK and never logged.
  std::string SDK_KEY = "ENTER_SDK_KEY";
  bool isTestMode = true;
  AdCompletion onRewarded;
  // Reloads made after load failures or closes since the last show.
  int32_t availabilityRecheckCounter = 0;

  bool IsInterstitialAvailable() const;
  void ShowInterstitial();
  void ShowRewardedVideo();
  void ShowRewardedVideo(AdCompletion _onRewarded);
  void onAppLovinEventReceived(std::string ev);

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  void OnStart() override;
  Routine SetUp();
  sdk::applovin::Sdk& Sdk() const;
};

}  // namespace slap
