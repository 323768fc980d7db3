// Wraps the Audience Network SDK: keeps an interstitial and a rewarded video loaded from start,
// reloading after every close and after interstitial load failures, and places a banner at the
// top, the bottom or a fixed point, placing it again when the screen turns.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/PersistentSingleton.h"
#include "ads/SdkReports.h"
#include "ads/sdk/AudienceNetworkSdk.h"
#include "core/Device.h"

namespace slap {

class AudienceNetworkController : public PersistentSingleton<AudienceNetworkController> {
 public:
  using AdSize = sdk::audience::AdSize;
  using AdPosition = sdk::audience::AdPosition;

  std::string interstitialAndroidID;
  std::string interstitialIosID;
  std::string rewardedVideoAndroidID;
  std::string rewardedVideoIosID;
  std::string bannerAndroidID;
  std::string bannerIosID;
  AdSize bannerSize = AdSize::Height50;
  // Where a loaded banner is shown: 0 custom point, 1 top, 2 bottom.
  int bannerPosition = static_cast<int>(AdPosition::Top);
  std::shared_ptr<sdk::audience::AdView> adView;
  int currentAdViewPosition = static_cast<int>(AdPosition::Custom);
  // Orientation when the banner last loaded or was last placed; none until then.
  std::optional<ScreenOrientation> currentScreenOrientation;
  std::shared_ptr<sdk::audience::InterstitialAd> interstitialAd;
  bool isInterstitialLoaded = false;
  std::shared_ptr<sdk::audience::RewardedVideoAd> rewardedVideoAd;
  bool isRewardedAdLoaded = false;
  AdCompletion onRewardedVideoCompleted;

  void LoadInterstitial();
  bool ShowInterstitial();
  void LoadRewardedVideo();
  void ShowRewardedVideo(AdCompletion onRewarded);
  bool IsRewardedAdObjectInitialised() const { return rewardedVideoAd != nullptr; }
  bool IsRewardedAdLoaded() const { return isRewardedAdLoaded; }
  void LoadBanner();
  void DestroyBanner();
  void ChangePosition();
  void setAdViewPosition(int adPosition);

  void OnDestroy() override;
  void OnScreenRectChanged() override;

  // SDK reports, on the frame loop.
  void InterstitialDidLoad();
  void InterstitialDidFail(std::string error);
  void InterstitialDidClose();
  void RewardedVideoDidLoad();
  void RewardedVideoDidFailWithError(std::string error);
  void RewardedVideoNotValidated();
  void RewardedVideoDidClose();
  void BannerDidLoad();
  void BannerDidFail(std::string error);

 private:
  void OnStart() override;
  sdk::audience::Sdk& Sdk() const;
};

}  // namespace slap
