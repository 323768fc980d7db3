// Wraps the AdMob SDK: keeps an interstitial and a rewarded video loaded, shows the game's one
// banner, retries failed banner and interstitial loads a few times, and runs the completion that
// the facade handed over when AdMob reports the reward for that video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/PersistentSingleton.h"
#include "ads/RewardedShows.h"
#include "ads/SdkReports.h"
#include "ads/sdk/AdmobSdk.h"

namespace slap {

class AdmobAdsController : public PersistentSingleton<AdmobAdsController> {
 public:
  // Ad unit identifiers; only the Android ones are used.
  std::string interstitialAndroidID;
  std::string bannerAndroidID;
  std::string rewardedVideoAndroidID;
  std::string interstitialIosID;
  std::string bannerIosID;
  std::string rewardedVideoIosID;
  // Position of the most recent banner request: 0 top, 1 bottom, 2 top left, 3 top right,
  // 4 bottom left, 5 bottom right, 6 centre.
  int32_t bannerPosition = 0;
  std::shared_ptr<sdk::admob::Interstitial> interstitial;
  std::shared_ptr<sdk::admob::BannerView> bannerView;
  std::shared_ptr<sdk::admob::RewardedVideo> rewardBasedVideo;
  AdCompletion onRewarded;
  // Automatic retries after load failures, at most three of each per run.
  int32_t bannerRecheckCounter = 0;
  int32_t interRecheckCounter = 0;

  void RequestInterstitial();
  bool IsInterstitialLoaded() const;
  void ShowInterstitial();
  void RequestAndShowBanner(int32_t bannerPos);
  void DestroyBanner();
  void HideBanner();
  void ShowHiddenBanner();
  void RequestRewardBasedVideo();
  bool IsRewardedVideoLoaded() const;
  void ShowRewardBasedVideo(AdCompletion _onRewarded);
  void ShowRewardBasedVideo();

  // SDK reports, on the frame loop.
  void HandleBannerFailedToLoad(sdk::admob::Sender sender, sdk::admob::FailedToLoadArgs args);
  void HandleBannerClosed(sdk::admob::Sender sender, sdk::admob::EventArgs args);
  void HandleInterstitialFailedToLoad(sdk::admob::Sender sender, sdk::admob::FailedToLoadArgs args);
  void HandleInterstitialClosed(sdk::admob::Sender sender, sdk::admob::EventArgs args);
  void HandleRewardBasedVideoRewarded(sdk::admob::Sender sender, sdk::admob::Reward args);
  void HandleRewardBasedVideoClosed(sdk::admob::Sender sender, sdk::admob::EventArgs args);

 private:
  void OnStart() override;
  sdk::admob::Sdk& Sdk() const;
  bool rewardHandlersAttached_ = false;
  // Which show `onRewarded` belongs to; a reward report pays only its own show's completion.
  RewardedShows shows_;
};

}  // namespace slap
