#include "ads/ReviveOfferwall.h"

#include <cmath>
#include <memory>
#include <string>

#include "ads/AdmobAdsController.h"
#include "ads/AdsManager.h"
#include "ads/ApplovinAdsController.h"
#include "ads/OrviaAdsController.h"
#include "core/Engine.h"
#include "core/Tween.h"

namespace slap {

namespace {

// One opening of the panel, shared by the two callbacks of its countdown tween.
struct Countdown {
  Ref<ReviveOfferwall> owner;
  int32_t counter = 0;
  TweenHandle t;
};

}  // namespace

void ReviveOfferwall::ShowOfferwall() {
  auto record = std::make_shared<Countdown>();
  record->owner = this;
  offerwall->SetActive(true);
  countDownFillBar->SetFillAmount(1);
  record->counter = countDown;
  // No ease, delay or loop of its own: the library's defaults.
  record->t = engine()
                  .System<Tweens>()
                  .Fill(*countDownFillBar, 0, static_cast<float>(countDown))
                  .OnUpdate([record](float) {
                    // Whole seconds gone, fraction dropped: 5 during the first second, ... and 0
                    // at the very end.
                    const auto gone = static_cast<int64_t>(std::trunc(record->t.elapsed()));
                    const int64_t left = static_cast<int64_t>(record->counter) - gone;
                    record->owner->countDownText->text = std::to_string(left);
                  })
                  .OnComplete([record] { record->owner->offerwall->SetActive(false); });
}

void ReviveOfferwall::ShowRewardedVideo() {
  // Every duration tween anywhere stops where it is, not only this countdown: camera moves, the
  // effects' moves and scales, the match controls. The looped idle effects keep running.
  engine().System<Tweens>().StopAll();
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Admob,
                                [self = Ref<ReviveOfferwall>(this)] {
                                  // The offer's scene may be gone by the time the reward comes.
                                  if (ReviveOfferwall* r = self.get())
                                    r->offerwall->SetActive(false);
                                });
}

void ReviveOfferwall::CancelOffer() {
  offerwall->SetActive(false);
}

bool ReviveOfferwall::IsRewardedVideoAvailable() const {
  if (engine().device().reachability() == Reachability::NotReachable) return false;
  if (AdmobAdsController::Instance().IsRewardedVideoLoaded()) return true;
  if (OrviaAdsController::Instance().IsRewardedVideoAvailable()) return true;
  // AppLovin's preloaded interstitial counts too, although accepting never asks AppLovin.
  return ApplovinAdsController::Instance().IsInterstitialAvailable();
}

bool ReviveOfferwall::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<ReviveOfferwall> kOps[] = {
      {"ShowOfferwall", &ReviveOfferwall::ShowOfferwall},
      {"ShowRewardedVideo", &ReviveOfferwall::ShowRewardedVideo},
      {"CancelOffer", &ReviveOfferwall::CancelOffer},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
