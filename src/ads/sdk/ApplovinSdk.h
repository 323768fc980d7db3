// What the AppLovin controller needs of the AppLovin SDK: set-up with an SDK key, one preloaded
// interstitial and one rewarded video, and a listener: the SDK hands each event by name to the
// operation "onAppLovinEventReceived" of the scene object named at set-up, on the frame loop.
#pragma once

#include <string>

namespace slap::sdk::applovin {

inline constexpr const char* kEventOperation = "onAppLovinEventReceived";
// Event names.
inline constexpr const char* kLoaded = "LOADED";
inline constexpr const char* kLoadFailed = "LOADFAILED";
inline constexpr const char* kDisplayed = "DISPLAYED";
inline constexpr const char* kDisplayFailed = "DISPLAYFAILED";
inline constexpr const char* kHidden = "HIDDEN";
inline constexpr const char* kRewardApproved = "REWARDAPPROVED";

class Sdk {
 public:
  virtual ~Sdk() = default;
  // The key is for the SDK's own use only: it is never logged or shown.
  virtual void SetSdkKey(std::string key) = 0;
  virtual void InitializeSdk() = 0;
  // "true" or "false".
  virtual void SetTestAdsEnabled(const std::string& text) = 0;
  virtual void SetEventListener(std::string objectName) = 0;
  virtual void PreloadInterstitial() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual bool HasPreloadedInterstitial() const = 0;
};

}  // namespace slap::sdk::applovin
