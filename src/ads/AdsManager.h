// The one door to adverts for the rest of the game: every request is gated on ad removal and
// the network connection, then routed by priority to the first network with an advert ready.
// Class-level operations only; it holds no state.
//
// A completion handed to ShowRewardedVideo runs at most once, later, on the frame loop, and only
// when the network reports the reward. It may outlive the object that made it, so it should hold
// that object through a Ref: once the object is gone the completion then stops on the engine's
// missing-object fault (logged) instead of touching freed memory.
#pragma once

#include <cstdint>

#include "ads/SdkReports.h"
#include "core/Component.h"

namespace slap {

enum class InterstitialAdPriority : int32_t {
  Admob = 0,
  Orvia = 1,
  Applovin = 2,
  Facebook = 3,
  Chartbost = 4
};
enum class RewardedVideoAdPriority : int32_t { Admob = 0, Orvia = 1, Applovin = 2 };
enum class BannerAdPriority : int32_t { Admob = 0, Applovin = 1, Facebook = 2 };

class AdsManager : public Behaviour {
 public:
  AdsManager() = default;

  // adPosition: AdMob banner position, 0..6 (1 is bottom).
  static void ShowAdmobBanner(int32_t adPosition);
  static void DestroyAdmobBanner();
  static void ShowAdmobInterstitial();
  static void ShowOrviaInterstitial();
  static void ShowChartboostInterstitial();
  // Hides the AdMob banner (it can be shown again).
  static void RemoveAllAds();
  static void ShowInterstitial(InterstitialAdPriority priority);
  static void ShowRewardedVideo(RewardedVideoAdPriority priority, AdCompletion OnComplete);

 private:
  static bool AdsRemoved();
  static bool Offline();
};

}  // namespace slap
