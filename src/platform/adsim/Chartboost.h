// Simulated Chartboost SDK: it starts by itself, caches interstitials and rewarded videos per
// location (by itself too, when automatic caching is on), and announces what happens through
// seven reports that the game attaches handlers to.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/adsim/AdSim.h"
#include "platform/adsim/Handlers.h"

namespace slap::adsim::chartboost {

// The place in the game where an advert is shown.
struct Location {
  std::string name;
  static Location Default() { return {"Default"}; }
  bool operator==(const Location&) const = default;
};

enum class ImpressionError { Internal, Offline, NoFill, InvalidIdentifier };
const char* ErrorName(ImpressionError error);

class Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  // The seven reports.
  Event<bool> didInitialize;
  Event<Location> didCacheInterstitial;
  Event<Location, ImpressionError> didFailToLoadInterstitial;
  Event<Location> didCloseInterstitial;
  Event<Location, ImpressionError> didFailToLoadRewardedVideo;
  Event<Location> didCloseRewardedVideo;
  Event<Location, int> didCompleteRewardedVideo;

  void SetAutoCacheAds(bool on);
  void CacheInterstitial(const Location& location);
  // Shows the cached interstitial, or fetches one and shows it as soon as it arrives.
  void ShowInterstitial(const Location& location);
  void CacheRewardedVideo(const Location& location);
  void ShowRewardedVideo(const Location& location);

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
  // Every cache request in order: kind and location name.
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
  };
  using Key = std::pair<AdKind, std::string>;
  void Start();
  void Cache(AdKind kind, const Location& location);
  void Show(AdKind kind, const Location& location);
  void Resolve(AdKind kind, const Location& location, LoadFailure failure);
  void Play(AdKind kind, const Location& location);
  const Slot* Find(AdKind kind, const std::string& location) const;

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
