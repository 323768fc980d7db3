// Simulated Chartboost SDK behind the Chartboost interface: it starts by itself, caches
// interstitials and rewarded videos per location (by itself too, when automatic caching is on), and
// announces what happens through seven reports that the game attaches handlers to.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "ads/sdk/ChartboostSdk.h"
#include "platform/adsim/AdSim.h"

namespace slap::adsim::chartboost {

using sdk::chartboost::ErrorName;
using sdk::chartboost::ImpressionError;
using sdk::chartboost::Location;

class Sdk : public sdk::chartboost::Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  void SetAutoCacheAds(bool on) override;
  void CacheInterstitial(const Location& location) override;
  void ShowInterstitial(const Location& location) override;
  void CacheRewardedVideo(const Location& location) override;
  void ShowRewardedVideo(const Location& location) override;

  // The reward amount a completed video reports.
  int rewardAmount = 10;

  // For tests.
  bool started() const { return started_; }
  bool initialized() const { return initialized_; }
  bool autoCache() const { return autoCache_; }
  int autoCacheCalls() const { return autoCacheCalls_; }
  int cacheRequests(AdKind kind, const std::string& location = "Default") const;
  int showRequests(AdKind kind, const std::string& location = "Default") const;
  bool cached(AdKind kind, const std::string& location = "Default") const;
  // The most recent cache requests (up to kCacheLogKept) in order: kind and location name. A
  // game offline for hours asks again after every failure, so the record is kept short.
  static constexpr size_t kCacheLogKept = 64;
  const std::vector<std::pair<AdKind, std::string>>& cacheLog() const { return cacheLog_; }

  // Scripted mode.
  void CompleteInitialization(bool status);
  void CompleteCache(AdKind kind, const Location& location = Location::Default());
  void FailCache(AdKind kind, ImpressionError error,
                 const Location& location = Location::Default());

 private:
  enum class SlotState { Empty, Loading, Cached, Showing };
  struct Slot {
    SlotState state = SlotState::Empty;
    bool showWhenCached = false;
    int cacheRequests = 0;
    int showRequests = 0;
    uint64_t cacheToken = 0;
  };
  using Key = std::pair<AdKind, std::string>;
  void Start();
  void Cache(AdKind kind, const Location& location);
  void Show(AdKind kind, const Location& location);
  void Resolve(AdKind kind, const Location& location, LoadFailure failure);
  void Play(AdKind kind, const Location& location);
  const Slot* Find(AdKind kind, const std::string& location) const;
  void Record(AdKind kind, const Location& location);
  void SendLoadFailure(AdKind kind, const Location& location, ImpressionError error);

  AdSim& sim_;
  bool started_ = false;
  bool initialized_ = false;
  bool initDone_ = false;
  bool autoCache_ = true;
  int autoCacheCalls_ = 0;
  std::map<Key, Slot> slots_;
  std::vector<std::pair<AdKind, Location>> waitingForInit_;
  std::vector<std::pair<AdKind, std::string>> cacheLog_;
};

}  // namespace slap::adsim::chartboost
