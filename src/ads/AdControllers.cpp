/*
 * Turns one AdSettings into five engine objects, each holding the controller component of one ad
 * network. Settings flow one way: AddAdControllers creates an object under its fixed name, adds
 * the component and copies the matching fields into it. AdSettings::Test supplies a ready set of
 * ids for that call. Nothing is kept here between calls, and existing objects are not looked for,
 * so each call creates another set.
 */
#include "ads/AdControllers.h"

#include "ads/AdmobAdsController.h"
#include "ads/ApplovinAdsController.h"
#include "ads/AudienceNetworkController.h"
#include "ads/ChartboostAdsController.h"
#include "ads/OrviaAdsController.h"
#include "core/Engine.h"

namespace slap {

// Sets only the ids listed; the Orvia placements, the test-mode flags and the Chartboost autocache
// flag keep their AdSettings defaults.
AdSettings AdSettings::Test() {
  AdSettings s;
  s.admobInterstitial = "test-admob-interstitial";
  s.admobBanner = "test-admob-banner";
  s.admobRewardedVideo = "test-admob-rewarded";
  s.orviaGameId = "test-orvia-game";
  s.applovinSdkKey = "test-applovin-sdk-key";
  s.audienceInterstitial = "test-audience-interstitial";
  s.audienceRewardedVideo = "test-audience-rewarded";
  s.audienceBanner = "test-audience-banner";
  return s;
}

void AddAdControllers(Engine& engine, const AdSettings& settings) {
  // AddComponent returns a reference to the component, and the ids are assigned afterwards. Code
  // that runs while the component is being added therefore cannot see them yet.
  auto& admob = engine.CreateObject(kAdmobObjectName).AddComponent<AdmobAdsController>();
  admob.interstitialAndroidID = settings.admobInterstitial;
  admob.bannerAndroidID = settings.admobBanner;
  admob.rewardedVideoAndroidID = settings.admobRewardedVideo;

  auto& orvia = engine.CreateObject(kOrviaObjectName).AddComponent<OrviaAdsController>();
  orvia.gameId = settings.orviaGameId;
  orvia.interstitialPlacementId = settings.orviaInterstitialPlacement;
  orvia.rewardedVideoPlacementId = settings.orviaRewardedPlacement;
  orvia.isTestMode = settings.orviaTestMode;

  auto& chartboost =
      engine.CreateObject(kChartboostObjectName).AddComponent<ChartboostAdsController>();
  // This controller takes no id from the settings, only its caching flag.
  chartboost.autocache = settings.chartboostAutocache;

  auto& applovin = engine.CreateObject(kApplovinObjectName).AddComponent<ApplovinAdsController>();
  applovin.SDK_KEY = settings.applovinSdkKey;
  applovin.isTestMode = settings.applovinTestMode;

  auto& audience =
      engine.CreateObject(kAudienceObjectName).AddComponent<AudienceNetworkController>();
  audience.interstitialAndroidID = settings.audienceInterstitial;
  audience.rewardedVideoAndroidID = settings.audienceRewardedVideo;
  audience.bannerAndroidID = settings.audienceBanner;
}

}  // namespace slap
