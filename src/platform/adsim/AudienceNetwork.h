// Simulated Audience Network SDK: interstitial, rewarded-video and banner objects, each
// registered with a scene object (reports stop when that object is gone), each with one callback
// per report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/adsim/AdSim.h"

namespace slap {
class SceneObject;
}

namespace slap::adsim::audience {

enum class AdSize : int { Height50 = 0, Height90 = 1, Rectangle250 = 2 };
enum class AdPosition : int { Custom = 0, Top = 1, Bottom = 2 };

class Sdk;

// What the objects share: registration, disposal and the way reports go out.
class Ad {
 public:
  Ad(Sdk& sdk, std::string placementId) : sdk_(sdk), placementId_(std::move(placementId)) {}
  virtual ~Ad() = default;
  void Register(SceneObject& owner);
  void Dispose() { disposed_ = true; }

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

enum class AdState { Idle, Loading, Loaded, Failed, Showing, Shown };

// What the two full-screen kinds share: loading and its reports, the close report.
class FullScreenAd : public Ad, public std::enable_shared_from_this<FullScreenAd> {
 public:
  using Ad::Ad;
  std::function<void()> didLoad;
  std::function<void(std::string)> didFailWithError;
  std::function<void()> didClose;

  void LoadAd();
  AdState state() const { return state_; }
  int showRequests() const { return showRequests_; }

  void CompleteLoad();
  void FailLoad(std::string error = LoadFailureMessage(LoadFailure::NoFill));
  void SendClose();

 protected:
  void Resolve(LoadFailure failure, std::string error);
  // Counts the request; true when a loaded advert goes on screen now.
  bool BeginShow();
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  int showRequests_ = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  bool Show();
};

class RewardedVideoAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  // The server did not validate the reward.
  std::function<void()> didFail;

  bool Show();
  void SendNotValidated();
};

class AdView : public Ad, public std::enable_shared_from_this<AdView> {
 public:
  AdView(Sdk& sdk, std::string placementId, AdSize size)
      : Ad(sdk, std::move(placementId)), size_(size) {}
  std::function<void()> didLoad;
  std::function<void(std::string)> didFailWithError;

  void LoadAd();
  bool Show(AdPosition position);
  bool Show(double x, double y);

  AdSize size() const { return size_; }
  bool loaded() const { return loaded_; }
  // Where the banner stands after its most recent show.
  bool shown() const { return showCalls_ > 0; }
  bool atPoint() const { return atPoint_; }
  AdPosition position() const { return position_; }
  double x() const { return x_; }
  double y() const { return y_; }
  int showCalls() const { return showCalls_; }

  void CompleteLoad();
  void FailLoad(std::string error = LoadFailureMessage(LoadFailure::NoFill));

 private:
  void Resolve(LoadFailure failure, std::string error);
  AdSize size_;
  bool loading_ = false;
  bool loaded_ = false;
  uint64_t loadToken_ = 0;
  bool atPoint_ = false;
  AdPosition position_ = AdPosition::Top;
  double x_ = 0, y_ = 0;
  int showCalls_ = 0;
};

class Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string placementId);
  std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(std::string placementId);
  std::shared_ptr<AdView> CreateAdView(std::string placementId, AdSize size);

  const std::vector<std::shared_ptr<InterstitialAd>>& interstitials() const {
    return interstitials_;
  }
  const std::vector<std::shared_ptr<RewardedVideoAd>>& rewardedVideos() const {
    return rewardedVideos_;
  }
  const std::vector<std::shared_ptr<AdView>>& adViews() const { return adViews_; }

 private:
  AdSim& sim_;
  std::vector<std::shared_ptr<InterstitialAd>> interstitials_;
  std::vector<std::shared_ptr<RewardedVideoAd>> rewardedVideos_;
  std::vector<std::shared_ptr<AdView>> adViews_;
};

}  // namespace slap::adsim::audience
