/*
 * Subscribes to the SDK's events while enabled and forwards load and show requests to it.
 * Listening wraps each handler so that a report is first posted to the engine's loop and then
 * checked against the current subscription before it reaches the controller. With `autocache` on,
 * the SDK refills itself after closes and completed videos; with it off, the handlers here request
 * the next advert. Failed loads are requested again in both modes.
 */
#include "ads/ChartboostAdsController.h"

#include "ads/AdNetworks.h"

namespace slap {

namespace chartboost = sdk::chartboost;

sdk::chartboost::Sdk& ChartboostAdsController::Sdk() const {
  return ChartboostSdk(engine());
}

// Builds the callback for one event. The outer lambda runs wherever the SDK raises the event and
// only posts; the inner one runs on the loop and calls the handler. Arguments are held as decayed
// copies, because the SDK's own values may be gone by then.
template <class... Params>
auto ChartboostAdsController::Listening(void (ChartboostAdsController::*handler)(Params...)) {
  // Taken now, so that the callback can post without touching the controller, which may no longer
  // exist when the event comes. The engine itself has to outlive the subscription.
  Engine* loop = &engine();
  Ref<ChartboostAdsController> ref(this);
  const int generation = generation_;
  return [loop, ref, handler, generation](std::decay_t<Params>... args) {
    loop->Post([ref, handler, generation, ... args = std::move(args)]() mutable {
      ChartboostAdsController* c = ref.get();
      // `listening_` alone would let an old report through after a quick disable and enable.
      // Example: a report posted under generation 5 waits while disabling makes it 6 and enabling
      // 7; the controller is listening again, but 5 is not 7, so the report is dropped.
      if (c && c->listening_ && c->generation_ == generation) (c->*handler)(std::move(args)...);
    });
  };
}

void ChartboostAdsController::OnEnable() {
  if (listening_) return;
  listening_ = true;
  // Must come before the Listening calls below, which capture the new value; raised afterwards, it
  // would make every report look outdated.
  ++generation_;
  chartboost::Sdk& sdk = Sdk();
  // The order matters: OnDisable removes each subscription by its index here, from 0 for
  // didInitialize to 6 for didCompleteRewardedVideo. A new event needs its entry at the matching
  // place in both lists.
  tokens_ = {
      sdk.didInitialize.Add(Listening(&ChartboostAdsController::didInitialize)),
      sdk.didCacheInterstitial.Add(Listening(&ChartboostAdsController::didCacheInterstitial)),
      sdk.didFailToLoadInterstitial.Add(
          Listening(&ChartboostAdsController::didFailToLoadInterstitial)),
      sdk.didCloseInterstitial.Add(Listening(&ChartboostAdsController::didCloseInterstitial)),
      sdk.didFailToLoadRewardedVideo.Add(
          Listening(&ChartboostAdsController::didFailToLoadRewardedVideo)),
      sdk.didCloseRewardedVideo.Add(Listening(&ChartboostAdsController::didCloseRewardedVideo)),
      sdk.didCompleteRewardedVideo.Add(
          Listening(&ChartboostAdsController::didCompleteRewardedVideo)),
  };
}

void ChartboostAdsController::OnDisable() {
  if (!listening_) return;
  listening_ = false;
  // Reports already posted but not yet run become outdated here, even if the controller is enabled
  // again before they run.
  ++generation_;
  chartboost::Sdk& sdk = Sdk();
  sdk.didInitialize.Remove(tokens_[0]);
  sdk.didCacheInterstitial.Remove(tokens_[1]);
  sdk.didFailToLoadInterstitial.Remove(tokens_[2]);
  sdk.didCloseInterstitial.Remove(tokens_[3]);
  sdk.didFailToLoadRewardedVideo.Remove(tokens_[4]);
  sdk.didCloseRewardedVideo.Remove(tokens_[5]);
  sdk.didCompleteRewardedVideo.Remove(tokens_[6]);
  tokens_.clear();
}

void ChartboostAdsController::OnStart() {
  Sdk().SetAutoCacheAds(autocache);
}

void ChartboostAdsController::LoadInterstitial() {
  LoadInterstitial(Location::Default());
}

void ChartboostAdsController::LoadInterstitial(const Location& location) {
  Sdk().CacheInterstitial(location);
}

void ChartboostAdsController::ShowInterstitial() {
  ShowInterstitial(Location::Default());
}

void ChartboostAdsController::ShowInterstitial(const Location& location) {
  Sdk().ShowInterstitial(location);
}

void ChartboostAdsController::LoadRewardedVideo() {
  LoadRewardedVideo(Location::Default());
}

void ChartboostAdsController::LoadRewardedVideo(const Location& location) {
  Sdk().CacheRewardedVideo(location);
}

void ChartboostAdsController::ShowRewardedVideo() {
  Sdk().ShowRewardedVideo(Location::Default());
}

void ChartboostAdsController::ShowRewardedVideo(AdCompletion _onRewarded) {
  ShowRewardedVideo(Location::Default(), std::move(_onRewarded));
}

void ChartboostAdsController::ShowRewardedVideo(const Location& location,
                                                AdCompletion _onRewarded) {
  // Stored before the show, replacing any completion still held from an earlier one.
  onRewarded = std::move(_onRewarded);
  Sdk().ShowRewardedVideo(location);
}

void ChartboostAdsController::didInitialize(bool status) {
  // `status` is only logged; it does not decide whether the first loads are requested.
  if (!autocache) {
    LoadInterstitial();
    LoadRewardedVideo();
  }
  engine().log().Info(std::string("didInitialize: ") + (status ? "True" : "False"));
}

void ChartboostAdsController::didCacheInterstitial(Location) {
  isInterstitialAvailable = true;
}

void ChartboostAdsController::didFailToLoadInterstitial(Location location, ImpressionError error) {
  // The retry asks for the default location, whichever location the report names.
  LoadInterstitial();
  engine().log().Info(std::string("didFailToLoadInterstitial: ") + chartboost::ErrorName(error) +
                      " at location " + location.name);
}

void ChartboostAdsController::didCloseInterstitial(Location location) {
  if (!autocache) LoadInterstitial();
  engine().log().Info("didCloseInterstitial: " + location.name);
}

void ChartboostAdsController::didFailToLoadRewardedVideo(Location location, ImpressionError error) {
  engine().log().Info(std::string("didFailToLoadRewardedVideo: ") + chartboost::ErrorName(error) +
                      " at location " + location.name);
  LoadRewardedVideo();
}

void ChartboostAdsController::didCloseRewardedVideo(Location location) {
  if (!autocache) LoadRewardedVideo();
  engine().log().Info("didCloseRewardedVideo: " + location.name);
}

void ChartboostAdsController::didCompleteRewardedVideo(Location location, int reward) {
  RunCompletion(engine(), onRewarded, "ChartboostAdsController reward completion");
  if (!autocache) LoadRewardedVideo();
  engine().log().Info("didCompleteRewardedVideo: reward " + std::to_string(reward) +
                      " at location " + location.name);
}

}  // namespace slap
