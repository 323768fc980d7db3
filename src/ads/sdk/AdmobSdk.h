// What the AdMob controller needs of the AdMob SDK: interstitial objects, banner views and the
// app's one rewarded-video object, each loaded with a request and reporting through handlers.
// Reports may come from any thread and carry the reporting object as sender.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace slap::sdk::admob {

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
  // Which show the reward is for: the number RewardedVideo::Show gave it. A network may report
  // late, after the next show began, so this is how a report finds its own show.
  uint64_t show = 0;
};

// What a report names as its sender.
class AdObject {
 public:
  virtual ~AdObject() = default;
};
using Sender = std::shared_ptr<AdObject>;

// A single-use interstitial: load once, show once.
class Interstitial : public AdObject {
 public:
  virtual void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> handler) = 0;
  virtual void AddClosedHandler(std::function<void(Sender, EventArgs)> handler) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class BannerView : public AdObject {
 public:
  virtual void AddFailedToLoadHandler(std::function<void(Sender, FailedToLoadArgs)> handler) = 0;
  virtual void AddClosedHandler(std::function<void(Sender, EventArgs)> handler) = 0;
  // Loads, and shows the banner once it has loaded.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Destroy() = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
};

// The app's one rewarded-video object: loaded again and again.
class RewardedVideo : public AdObject {
 public:
  virtual void AddRewardedHandler(std::function<void(Sender, Reward)> handler) = 0;
  virtual void AddClosedHandler(std::function<void(Sender, EventArgs)> handler) = 0;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video and gives this show's number (0 when nothing was loaded).
  virtual uint64_t Show() = 0;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual std::shared_ptr<Interstitial> CreateInterstitial(std::string adUnitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                       int position) = 0;
  virtual std::shared_ptr<RewardedVideo> RewardedVideoObject() = 0;
};

}  // namespace slap::sdk::admob
