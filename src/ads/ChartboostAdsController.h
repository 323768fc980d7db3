// Wraps the Chartboost SDK: caching at the SDK's default location (by the SDK itself when
// automatic caching is on), showing interstitials and rewarded videos, and its seven reports,
// which it listens to exactly while it is enabled.
#pragma once

#include <string>
#include <vector>

#include "ads/PersistentSingleton.h"
#include "ads/SdkReports.h"
#include "ads/sdk/ChartboostSdk.h"

namespace slap {

class ChartboostAdsController : public PersistentSingleton<ChartboostAdsController> {
 public:
  using Location = sdk::chartboost::Location;
  using ImpressionError = sdk::chartboost::ImpressionError;

  // Whether the SDK caches adverts by itself; when false the controller asks after start-up,
  // after every close and after every completed rewarded video.
  bool autocache = true;
  AdCompletion onRewarded;
  // Set when the SDK reports a cached interstitial; never set back.
  bool isInterstitialAvailable = false;

  void LoadInterstitial();
  void LoadInterstitial(const Location& location);
  bool isInterstialAvailable() const { return isInterstitialAvailable; }
  void ShowInterstitial();
  void ShowInterstitial(const Location& location);
  void LoadRewardedVideo();
  void LoadRewardedVideo(const Location& location);
  void ShowRewardedVideo();
  void ShowRewardedVideo(AdCompletion _onRewarded);
  void ShowRewardedVideo(const Location& location, AdCompletion _onRewarded);

  // SDK reports, on the frame loop.
  void didInitialize(bool status);
  void didCacheInterstitial(Location location);
  void didFailToLoadInterstitial(Location location, ImpressionError error);
  void didCloseInterstitial(Location location);
  void didFailToLoadRewardedVideo(Location location, ImpressionError error);
  void didCloseRewardedVideo(Location location);
  void didCompleteRewardedVideo(Location location, int reward);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStart() override;
  sdk::chartboost::Sdk& Sdk() const;
  // A report queued before the handlers were detached must not reach a controller that no
  // longer listens; each attachment gets its own number.
  template <class... Params>
  auto Listening(void (ChartboostAdsController::*handler)(Params...));
  std::vector<int> tokens_;
  int generation_ = 0;
  bool listening_ = false;
};

}  // namespace slap
