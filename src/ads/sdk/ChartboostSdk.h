// What the Chartboost controller needs of the Chartboost SDK: caching and showing interstitials
// and rewarded videos per location, automatic caching on or off, and the seven reports that the
// controller attaches handlers to.
#pragma once

#include <string>

#include "ads/sdk/ReportList.h"

namespace slap::sdk::chartboost {

// The place in the game where an advert is shown.
struct Location {
  std::string name;
  static Location Default() { return {"Default"}; }
  bool operator==(const Location&) const = default;
};

enum class ImpressionError { Internal, Offline, NoFill, InvalidIdentifier };

// The error's name as the log lines print it.
inline const char* ErrorName(ImpressionError error) {
  switch (error) {
    case ImpressionError::Internal:
      return "Internal";
    case ImpressionError::Offline:
      return "Offline";
    case ImpressionError::NoFill:
      return "NoFill";
    case ImpressionError::InvalidIdentifier:
      return "InvalidIdentifier";
  }
  return "Internal";
}

class Sdk {
 public:
  virtual ~Sdk() = default;

  // The seven reports.
  Event<bool> didInitialize;
  Event<Location> didCacheInterstitial;
  Event<Location, ImpressionError> didFailToLoadInterstitial;
  Event<Location> didCloseInterstitial;
  Event<Location, ImpressionError> didFailToLoadRewardedVideo;
  Event<Location> didCloseRewardedVideo;
  Event<Location, int> didCompleteRewardedVideo;

  virtual void SetAutoCacheAds(bool on) = 0;
  virtual void CacheInterstitial(const Location& location) = 0;
  // Shows the cached interstitial, or fetches one and shows it as soon as it arrives.
  virtual void ShowInterstitial(const Location& location) = 0;
  virtual void CacheRewardedVideo(const Location& location) = 0;
  virtual void ShowRewardedVideo(const Location& location) = 0;
};

}  // namespace slap::sdk::chartboost
