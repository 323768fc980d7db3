// Simulated Audience Network SDK behind the Audience Network interfaces: interstitial,
// rewarded-video and banner objects, each registered with a scene object (reports stop when that
// object is gone), each with one callback per report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/sdk/AudienceNetworkSdk.h"
#include "core/Object.h"
#include "platform/adsim/AdSim.h"

namespace slap {
class SceneObject;
}

namespace slap::adsim::audience {

using sdk::audience::AdPosition;
using sdk::audience::AdSize;

class Sdk;

// What the objects share: registration, disposal and the way reports go out.
class Ad : public virtual sdk::audience::Ad {
 public:
  Ad(Sdk& sdk, std::string placementId) : sdk_(sdk), placementId_(std::move(placementId)) {}
  void Register(SceneObject& owner) override;
  void Dispose() override { disposed_ = true; }

  const std::string& placementId() const { return placementId_; }
  bool disposed() const { return disposed_; }
  bool registered() const { return registered_; }
  int loadRequests() const { return loadRequests_; }

 protected:
  // Reports go out only while the object is not disposed and its registered owner lives.
  bool CanReport() const;
  void Send(std::vector<Report> reports);
  Sdk& sdk_;
  std::string placementId_;
  Ref<SceneObject> owner_;
  bool registered_ = false;
  bool disposed_ = false;
  int loadRequests_ = 0;
};

enum class AdState { Idle, Loading, Loaded, Expired, Failed, Showing, Shown };

// What the two full-screen kinds share: loading and its reports, the close report.
class FullScreenAd : public Ad,
                     public virtual sdk::audience::FullScreenAd,
                     public std::enable_shared_from_this<FullScreenAd> {
 public:
  using Ad::Ad;

  void LoadAd() override;
  AdState state() const { return state_; }
  int showRequests() const { return showRequests_; }

  void CompleteLoad();
  void FailLoad(std::string error = LoadFailureMessage(LoadFailure::NoFill));
  void SendClose();

 protected:
  void Resolve(LoadFailure failure, std::string error);
  // Counts the request; true when a loaded advert goes on screen now. A loaded one that fails
  // to show reports it through the failure callback.
  bool BeginShow();
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  int showRequests_ = 0;
};

class InterstitialAd : public FullScreenAd, public sdk::audience::InterstitialAd {
 public:
  using FullScreenAd::FullScreenAd;
  bool Show() override;
};

class RewardedVideoAd : public FullScreenAd, public sdk::audience::RewardedVideoAd {
 public:
  using FullScreenAd::FullScreenAd;
  bool Show() override;
  void SendNotValidated();
};

class AdView : public Ad,
               public sdk::audience::AdView,
               public std::enable_shared_from_this<AdView> {
 public:
  AdView(Sdk& sdk, std::string placementId, AdSize size)
      : Ad(sdk, std::move(placementId)), size_(size) {}

  void LoadAd() override;
  bool Show(AdPosition position) override;
  bool Show(double x, double y) override;

  AdSize size() const { return size_; }
  bool loaded() const { return loaded_; }
  // Where the banner stands after its most recent show.
  bool shown() const { return showCalls_ > 0; }
  bool atPoint() const { return atPoint_; }
  AdPosition position() const { return position_; }
  double x() const { return x_; }
  double y() const { return y_; }
  int showCalls() const { return showCalls_; }
  // New adverts loaded into the banner after its first.
  int refreshes() const { return refreshes_; }

  void CompleteLoad();
  void FailLoad(std::string error = LoadFailureMessage(LoadFailure::NoFill));

 private:
  void Resolve(LoadFailure failure, std::string error);
  void Load();
  void RefreshLater();
  int refreshes_ = 0;
  AdSize size_;
  bool loading_ = false;
  bool loaded_ = false;
  uint64_t loadToken_ = 0;
  bool atPoint_ = false;
  AdPosition position_ = AdPosition::Top;
  double x_ = 0, y_ = 0;
  int showCalls_ = 0;
};

class Sdk : public sdk::audience::Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  std::shared_ptr<sdk::audience::InterstitialAd> CreateInterstitial(
      std::string placementId) override;
  std::shared_ptr<sdk::audience::RewardedVideoAd> CreateRewardedVideo(
      std::string placementId) override;
  std::shared_ptr<sdk::audience::AdView> CreateAdView(std::string placementId,
                                                      AdSize size) override;

  // The advert objects still in use; one that nobody but these lists holds any more (the
  // controller made a new one after a failure or a close) is let go at the next creation.
  const std::vector<std::shared_ptr<InterstitialAd>>& interstitials() const {
    return interstitials_;
  }
  const std::vector<std::shared_ptr<RewardedVideoAd>>& rewardedVideos() const {
    return rewardedVideos_;
  }
  uint64_t interstitialsMade() const { return interstitialsMade_; }
  uint64_t rewardedVideosMade() const { return rewardedVideosMade_; }
  // The banner views still in use (one disposed of, or held by nobody else, goes at the next
  // creation).
  const std::vector<std::shared_ptr<AdView>>& adViews() const { return adViews_; }

 private:
  AdSim& sim_;
  std::vector<std::shared_ptr<InterstitialAd>> interstitials_;
  std::vector<std::shared_ptr<RewardedVideoAd>> rewardedVideos_;
  std::vector<std::shared_ptr<AdView>> adViews_;
  uint64_t interstitialsMade_ = 0;
  uint64_t rewardedVideosMade_ = 0;
};

}  // namespace slap::adsim::audience
