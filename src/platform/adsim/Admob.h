// Simulated AdMob SDK: interstitial objects, banner views and the one rewarded-video object of
// the app. Reports carry the reporting object as sender and come from the reporting thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsim/AdSim.h"
#include "platform/adsim/Handlers.h"

namespace slap::adsim::admob {

// Banner positions, numbered as the game passes them.
enum class AdPosition : int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

struct AdSize {
  int width;
  int height;
};
inline constexpr AdSize kStandardBanner{320, 50};

class AdRequest {
 public:
  class Builder {
   public:
    // Whether the request asks for child-directed treatment.
    Builder& ChildDirected(bool on) {
      childDirected_ = on;
      return *this;
    }
    AdRequest Build() const { return AdRequest(childDirected_); }

   private:
    std::optional<bool> childDirected_;
  };
  const std::optional<bool>& childDirected() const { return childDirected_; }

 private:
  explicit AdRequest(std::optional<bool> childDirected) : childDirected_(childDirected) {}
  std::optional<bool> childDirected_;
};

struct EventArgs {};
struct FailedToLoadArgs {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0;
};

// What a report names as its sender.
class AdObject {
 public:
  virtual ~AdObject() = default;
};
using Sender = std::shared_ptr<AdObject>;

class Sdk;

// Where a single-use advert object is in its life.
enum class AdState { Idle, Loading, Loaded, Failed, Showing, Shown };

class Interstitial : public AdObject, public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(Sdk& sdk, std::string adUnitId) : sdk_(sdk), adUnitId_(std::move(adUnitId)) {}

  void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> h) {
    failedToLoad_.Add(std::move(h));
  }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) { closed_.Add(std::move(h)); }
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == AdState::Loaded; }
  void Show();

  const std::string& adUnitId() const { return adUnitId_; }
  AdState state() const { return state_; }
  int loadRequests() const { return loadRequests_; }
  int showRequests() const { return showRequests_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }

  // Scripted mode: the test finishes the pending load, or sends a report as it is.
  void CompleteLoad();
  void FailLoad(std::string message = LoadFailureMessage(LoadFailure::NoFill));
  void SendFailedToLoad(std::string message);
  void SendClosed();

 private:
  void Resolve(LoadFailure failure, std::string message);
  Sdk& sdk_;
  std::string adUnitId_;
  Event<Sender, FailedToLoadArgs> failedToLoad_;
  Event<Sender, EventArgs> closed_;
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  int loadRequests_ = 0;
  int showRequests_ = 0;
  std::optional<AdRequest> lastRequest_;
};

class BannerView : public AdObject, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(Sdk& sdk, std::string adUnitId, AdSize size, int position)
      : sdk_(sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

  void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> h) {
    failedToLoad_.Add(std::move(h));
  }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) { closed_.Add(std::move(h)); }
  // Loads, and shows the banner once it has loaded.
  void LoadAd(const AdRequest& request);
  void Destroy();
  void Hide() { hidden_ = true; }
  void Show() { hidden_ = false; }

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  int position() const { return position_; }
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  int loadRequests() const { return loadRequests_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }

  void CompleteLoad();
  void FailLoad(std::string message = LoadFailureMessage(LoadFailure::NoFill));
  void SendClosed();

 private:
  void Resolve(LoadFailure failure, std::string message);
  Sdk& sdk_;
  std::string adUnitId_;
  AdSize size_;
  int position_;
  Event<Sender, FailedToLoadArgs> failedToLoad_;
  Event<Sender, EventArgs> closed_;
  bool loading_ = false;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  uint64_t loadToken_ = 0;
  int loadRequests_ = 0;
  std::optional<AdRequest> lastRequest_;
};

// The app's one rewarded-video object: loaded again and again.
class RewardedVideo : public AdObject, public std::enable_shared_from_this<RewardedVideo> {
 public:
  explicit RewardedVideo(Sdk& sdk) : sdk_(sdk) {}

  void AddRewardedHandler(std::function<void(Sender, Reward)> h) { rewarded_.Add(std::move(h)); }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) { closed_.Add(std::move(h)); }
  // A load while one is loading, showing or already loaded is ignored.
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return state_ == AdState::Loaded; }
  void Show();

  AdState state() const { return state_; }
  int loadRequests() const { return loadRequests_; }
  int showRequests() const { return showRequests_; }
  const std::string& lastAdUnitId() const { return lastAdUnitId_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }
  size_t rewardedHandlers() const { return rewarded_.size(); }
  size_t closedHandlers() const { return closed_.size(); }
  // The reward every watched video grants.
  Reward reward{"coins", 1};

  void CompleteLoad();
  void FailLoad();
  void SendRewarded();
  void SendClosed();

 private:
  void Resolve(LoadFailure failure);
  Sdk& sdk_;
  Event<Sender, Reward> rewarded_;
  Event<Sender, EventArgs> closed_;
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  int loadRequests_ = 0;
  int showRequests_ = 0;
  std::string lastAdUnitId_;
  std::optional<AdRequest> lastRequest_;
};

class Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  std::shared_ptr<Interstitial> CreateInterstitial(std::string adUnitId);
  std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, int position);
  std::shared_ptr<RewardedVideo> RewardedVideoObject();

  // For tests and the window: everything created so far, oldest first.
  const std::vector<std::shared_ptr<Interstitial>>& interstitials() const { return interstitials_; }
  const std::vector<std::shared_ptr<BannerView>>& banners() const { return banners_; }
  std::shared_ptr<Interstitial> lastInterstitial() const;
  std::shared_ptr<BannerView> lastBanner() const;
  int liveBanners() const { return liveBanners_; }
  int mostLiveBanners() const { return mostLiveBanners_; }

 private:
  friend class BannerView;
  AdSim& sim_;
  std::vector<std::shared_ptr<Interstitial>> interstitials_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::shared_ptr<RewardedVideo> rewarded_;
  int liveBanners_ = 0;
  int mostLiveBanners_ = 0;
};

}  // namespace slap::adsim::admob
