// Puts the five ad network controllers into a scene, one object each, with the identifier
// settings the scene supplies. Every scene that may be the first one calls it; in later loads
// the copies destroy themselves and the first controllers carry on.
#pragma once

#include <string>

namespace slap {

class Engine;

struct AdSettings {
  // AdMob ad unit identifiers.
  std::string admobInterstitial;
  std::string admobBanner;
  std::string admobRewardedVideo;
  // Orvia.
  std::string orviaGameId;
  std::string orviaInterstitialPlacement = "video";
  std::string orviaRewardedPlacement = "rewardedVideo";
  bool orviaTestMode = true;
  // Chartboost caches by itself unless told otherwise.
  bool chartboostAutocache = true;
  // AppLovin: the SDK key is a secret of the publisher; it is handed to the SDK only.
  std::string applovinSdkKey;
  bool applovinTestMode = true;
  // Audience Network placement identifiers.
  std::string audienceInterstitial;
  std::string audienceRewardedVideo;
  std::string audienceBanner;

  // Identifiers of the simulated networks' test adverts.
  static AdSettings Test();
};

// Object names of the controllers (AppLovin's SDK finds its controller by this name).
inline constexpr const char* kAdmobObjectName = "AdmobAdsController";
inline constexpr const char* kOrviaObjectName = "OrviaAdsController";
inline constexpr const char* kChartboostObjectName = "ChartboostAdsController";
inline constexpr const char* kApplovinObjectName = "ApplovinAdsController";
inline constexpr const char* kAudienceObjectName = "AudienceNetworkController";

void AddAdControllers(Engine& engine, const AdSettings& settings);

}  // namespace slap
