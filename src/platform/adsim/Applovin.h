// Simulated AppLovin SDK behind the AppLovin interface: set up with an SDK key, it preloads one
// interstitial and one rewarded video at a time and reports events by name to a listener, a scene
// object named at set-up. The events are carried to the frame loop and handed to the operation
// "onAppLovinEventReceived" of the first object of that name that offers it.
#pragma once

#include <string>

#include "ads/sdk/ApplovinSdk.h"
#include "platform/adsim/AdSim.h"

namespace slap::adsim::applovin {

using sdk::applovin::kDisplayed;
using sdk::applovin::kDisplayFailed;
using sdk::applovin::kEventOperation;
using sdk::applovin::kHidden;
using sdk::applovin::kLoaded;
using sdk::applovin::kLoadFailed;
using sdk::applovin::kRewardApproved;

class Sdk : public sdk::applovin::Sdk {
 public:
  explicit Sdk(AdSim& sim) : sim_(sim) {}
  AdSim& sim() const { return sim_; }

  // The key is kept for the SDK's own use only: it is never logged or shown.
  void SetSdkKey(std::string key) override { key_ = std::move(key); }
  void InitializeSdk() override;
  // "true" or "false".
  void SetTestAdsEnabled(const std::string& text) override { testAds_ = text == "true"; }
  void SetEventListener(std::string objectName) override {
    listener_ = std::move(objectName);
    hasListener_ = true;
  }
  void PreloadInterstitial() override;
  void LoadRewardedVideo() override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  bool HasPreloadedInterstitial() const override { return interstitial_.state == State::Loaded; }

  // For tests.
  bool hasSdkKey() const { return !key_.empty(); }
  bool initialized() const { return initialized_; }
  int initializeCalls() const { return initializeCalls_; }
  bool testAds() const { return testAds_; }
  bool hasListener() const { return hasListener_; }
  const std::string& listener() const { return listener_; }
  int interstitialLoads() const { return interstitial_.loads; }
  int rewardedLoads() const { return rewarded_.loads; }
  int interstitialShows() const { return interstitial_.shows; }
  int rewardedShows() const { return rewarded_.shows; }
  bool rewardedLoaded() const { return rewarded_.state == State::Loaded; }

  // Scripted mode: finish the pending load of either kind, or send any event as it is.
  void CompleteInterstitialLoad(bool ok);
  void CompleteRewardedLoad(bool ok);
  void SendEvent(std::string name);

 private:
  enum class State { Empty, Loading, Loaded, Showing };
  struct Slot {
    State state = State::Empty;
    int loads = 0;
    int shows = 0;
    uint64_t loadToken = 0;
  };
  void Load(Slot& slot);
  void Resolve(Slot& slot, LoadFailure failure);
  void Show(Slot& slot, AdKind kind);
  std::function<void()> EventReport(std::string name) const;

  AdSim& sim_;
  std::string key_;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  bool testAds_ = false;
  std::string listener_;
  bool hasListener_ = false;
  Slot interstitial_, rewarded_;
};

// Hands an event to the operation of the first active object named `listener` that offers it;
// logs a line when none does. Frame loop only.
void DeliverEvent(Engine& engine, const std::string& listener, const std::string& event);

}  // namespace slap::adsim::applovin
