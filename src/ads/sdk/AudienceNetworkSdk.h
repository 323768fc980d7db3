// What the Audience Network controller needs of the Audience Network SDK: interstitial,
// rewarded-video and banner objects, each registered with a scene object (reports stop when that
// object is gone) and each with one callback per report. The callbacks may run on any thread.
//
// The object kinds share their parts through virtual bases, so that an implementation can share
// its own code the same way (a full-screen advert's loading, say) without two copies of a part.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace slap {
class SceneObject;
}

namespace slap::sdk::audience {

enum class AdSize : int { Height50 = 0, Height90 = 1, Rectangle250 = 2 };
enum class AdPosition : int { Custom = 0, Top = 1, Bottom = 2 };

class Ad {
 public:
  virtual ~Ad() = default;
  virtual void Register(SceneObject& owner) = 0;
  // No report comes from a disposed object.
  virtual void Dispose() = 0;
};

class FullScreenAd : public virtual Ad {
 public:
  std::function<void()> didLoad;
  std::function<void(std::string)> didFailWithError;
  std::function<void()> didClose;

  virtual void LoadAd() = 0;
};

class InterstitialAd : public virtual FullScreenAd {
 public:
  // False when nothing loaded could be shown.
  virtual bool Show() = 0;
};

class RewardedVideoAd : public virtual FullScreenAd {
 public:
  // The server did not validate the reward.
  std::function<void()> didFail;

  virtual bool Show() = 0;
};

class AdView : public virtual Ad {
 public:
  std::function<void()> didLoad;
  std::function<void(std::string)> didFailWithError;

  virtual void LoadAd() = 0;
  virtual bool Show(AdPosition position) = 0;
  virtual bool Show(double x, double y) = 0;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string placementId) = 0;
  virtual std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(std::string placementId) = 0;
  virtual std::shared_ptr<AdView> CreateAdView(std::string placementId, AdSize size) = 0;
};

}  // namespace slap::sdk::audience
