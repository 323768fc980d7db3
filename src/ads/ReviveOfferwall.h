// The revive offer: a panel with a countdown bar and a seconds counter that closes by itself when
// the time is up. Accepting stops the countdown and asks for a rewarded video (AdMob first); the
// video's reward is the panel closing. Lives and dies with its scene.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/SceneObject.h"
#include "core/Ui.h"

namespace slap {

class ReviveOfferwall : public Behaviour {
 public:
  Ref<SceneObject> offerwall;     // the panel; active = shown
  Ref<UiImage> countDownFillBar;  // time left, 1 = full
  Ref<UiText> countDownText;      // whole seconds left
  int32_t countDown = 5;          // seconds

  // Opens the panel and starts a countdown of its own; one already running goes on.
  void ShowOfferwall();
  // Accepts: freezes every countdown and every other duration tween, then asks for the video.
  void ShowRewardedVideo();
  // Hides the panel; a running countdown still ends later, hiding it once more.
  void CancelOffer();
  bool IsRewardedVideoAvailable() const;

  bool Invoke(std::string_view op, const OpArg& arg) override;
};

}  // namespace slap
