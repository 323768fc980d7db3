// Simulated AdMob SDK behind the AdMob interfaces: interstitial objects, banner views and the one
// rewarded-video object of the app. Reports carry the reporting object as sender and come from the
// reporting thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/sdk/AdmobSdk.h"
#include "ads/sdk/ReportList.h"
#include "platform/adsim/AdSim.h"

namespace slap::adsim::admob {

using sdk::admob::AdPosition;
using sdk::admob::AdRequest;
using sdk::admob::AdSize;
using sdk::admob::EventArgs;
using sdk::admob::FailedToLoadArgs;
using sdk::admob::kStandardBanner;
using sdk::admob::Reward;
using sdk::admob::Sender;

class Sdk;

// Where a single-use advert object is in its life.
enum class AdState { Idle, Loading, Loaded, Expired, Failed, Showing, Shown };

class Interstitial : public sdk::admob::Interstitial,
                     public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(Sdk& sdk, std::string adUnitId) : sdk_(sdk), adUnitId_(std::move(adUnitId)) {}

  void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> h) override {
    failedToLoad_.Add(std::move(h));
  }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) override {
    closed_.Add(std::move(h));
  }
  void LoadAd(const AdRequest& request) override;
  bool IsLoaded() const override { return state_ == AdState::Loaded; }
  void Show() override;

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
  sdk::Event<Sender, FailedToLoadArgs> failedToLoad_;
  sdk::Event<Sender, EventArgs> closed_;
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  int loadRequests_ = 0;
  int showRequests_ = 0;
  std::optional<AdRequest> lastRequest_;
};

class BannerView : public sdk::admob::BannerView, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(Sdk& sdk, std::string adUnitId, AdSize size, int position)
      : sdk_(sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

  void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> h) override {
    failedToLoad_.Add(std::move(h));
  }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) override {
    closed_.Add(std::move(h));
  }
  // Loads, and shows the banner once it has loaded.
  void LoadAd(const AdRequest& request) override;
  void Destroy() override;
  void Hide() override { hidden_ = true; }
  void Show() override { hidden_ = false; }

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  int position() const { return position_; }
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  int loadRequests() const { return loadRequests_; }
  // New adverts loaded into the banner while it was on screen.
  int refreshes() const { return refreshes_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }

  void CompleteLoad();
  void FailLoad(std::string message = LoadFailureMessage(LoadFailure::NoFill));
  void SendClosed();

 private:
  void Resolve(LoadFailure failure, std::string message);
  void Load();
  void RefreshLater();
  Sdk& sdk_;
  std::string adUnitId_;
  AdSize size_;
  int position_;
  int refreshes_ = 0;
  sdk::Event<Sender, FailedToLoadArgs> failedToLoad_;
  sdk::Event<Sender, EventArgs> closed_;
  bool loading_ = false;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  uint64_t loadToken_ = 0;
  int loadRequests_ = 0;
  std::optional<AdRequest> lastRequest_;
};

// The app's one rewarded-video object: loaded again and again.
class RewardedVideo : public sdk::admob::RewardedVideo,
                      public std::enable_shared_from_this<RewardedVideo> {
 public:
  explicit RewardedVideo(Sdk& sdk) : sdk_(sdk) {}

  void AddRewardedHandler(std::function<void(Sender, Reward)> h) override {
    rewarded_.Add(std::move(h));
  }
  void AddClosedHandler(std::function<void(Sender, EventArgs)> h) override {
    closed_.Add(std::move(h));
  }
  // A load while one is loading, showing or already loaded is ignored.
  void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
  bool IsLoaded() const override { return state_ == AdState::Loaded; }
  uint64_t Show() override;

  AdState state() const { return state_; }
  int loadRequests() const { return loadRequests_; }
  int showRequests() const { return showRequests_; }
  // The number of the most recent show that went on screen.
  uint64_t lastShow() const { return lastShow_; }
  const std::string& lastAdUnitId() const { return lastAdUnitId_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }
  size_t rewardedHandlers() const { return rewarded_.size(); }
  size_t closedHandlers() const { return closed_.size(); }
  // The reward every watched video grants.
  Reward reward{"coins", 1};

  void CompleteLoad();
  void FailLoad();
  // A reward report for the most recent show.
  void SendRewarded();
  void SendClosed();

 private:
  void Resolve(LoadFailure failure);
  Sdk& sdk_;
  sdk::Event<Sender, Reward> rewarded_;
  sdk::Event<Sender, EventArgs> closed_;
  AdState state_ = AdState::Idle;
  uint64_t loadToken_ = 0;
  uint64_t lastShow_ = 0;
  int loadRequests_ = 0;
  int showRequests_ = 0;
  std::string lastAdUnitId_;
  std::optional<AdRequest> lastRequest_;
};

class Sdk : public sdk::admob::Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  std::shared_ptr<sdk::admob::Interstitial> CreateInterstitial(std::string adUnitId) override;
  std::shared_ptr<sdk::admob::BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                           int position) override;
  std::shared_ptr<sdk::admob::RewardedVideo> RewardedVideoObject() override;
  // The simulated object behind the interface one.
  std::shared_ptr<RewardedVideo> rewardedVideo();

  // For tests and the window: the interstitials still in use, oldest first. One that nobody but
  // this list holds any more is let go at the next creation.
  const std::vector<std::shared_ptr<Interstitial>>& interstitials() const { return interstitials_; }
  uint64_t interstitialsMade() const { return interstitialsMade_; }
  // The banner views still in use: one that was destroyed, or that nobody holds any more, is let
  // go at the next creation, so a long run keeps a handful and not every banner it ever made.
  const std::vector<std::shared_ptr<BannerView>>& banners() const { return banners_; }
  // Every banner view made so far.
  uint64_t bannersMade() const { return bannersMade_; }
  std::shared_ptr<Interstitial> lastInterstitial() const;
  std::shared_ptr<BannerView> lastBanner() const;
  int liveBanners() const { return liveBanners_; }
  int mostLiveBanners() const { return mostLiveBanners_; }

 private:
  friend class BannerView;
  AdSim& sim_;
  std::vector<std::shared_ptr<Interstitial>> interstitials_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  uint64_t bannersMade_ = 0;
  uint64_t interstitialsMade_ = 0;
  std::shared_ptr<RewardedVideo> rewarded_;
  int liveBanners_ = 0;
  int mostLiveBanners_ = 0;
};

}  // namespace slap::adsim::admob
