#include "app/Autoplay.h"

#include <algorithm>
#include <string>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"

namespace slap::app {

namespace {

// The meter moves 4 units a physics step (0.02 s): about 3.3 units per 1/60 s frame.
constexpr float kMeterPerFrame = 4.0f * (1.0f / 60.0f) / 0.02f;
// Give up waiting for the reward count after this long.
constexpr double kResultPatience = 3.0;

}  // namespace

AutoplayBot::AutoplayBot(Engine& engine, uint64_t seed)
    : engine_(engine), random_(seed ^ 0x5a17b07ULL), startAt_(random_.Range(0.8f, 1.6f)) {}

void AutoplayBot::Poll(double now, InputFrame& out) {
  out = InputFrame{};
  out.pointerPosition = position_;
  if (releaseNext_) {
    releaseNext_ = false;
    held_ = false;
    out.pointerUp = true;
    out.pointerPosition = tapAt_;
  } else if (finished_ || ResultShown(now)) {
    if (held_) {
      held_ = false;
      out.pointerUp = true;
    }
  } else {
    if (!started_) {
      SceneObject* start = engine_.Find("BtnTabToPlay");
      const UiRect* rect = start ? start->GetComponent<UiRect>() : nullptr;
      if (rect && now >= startAt_) {
        // Down on the start button now, up on it in the next frame: a click.
        tapAt_ = rect->canvasRect().center();
        out.pointerPosition = tapAt_;
        out.pointerDown = true;
        held_ = true;
        releaseNext_ = true;
        started_ = true;
      }
    } else {
      Aim(now, out);
    }
  }
  out.pointerHeld = held_;
}

void AutoplayBot::Aim(double now, InputFrame& out) {
  const auto* gc = engine_.FindObjectOfType<GameController>();
  const auto* player = engine_.FindObjectOfType<PlayerManager>();
  const bool canSlap = gc && player && player->PlayerReady && player->SliderFlag &&
                       engine_.prefs().GetInt(keys::TapToSlap) == 1 && gc->PowerSlider &&
                       gc->PowerSlider->activeInHierarchy();
  if (!canSlap) {
    aiming_ = false;
    return;
  }
  if (!aiming_) {
    // A new turn: pick where to let go, the peak give or take a human error.
    aiming_ = true;
    aimingSince_ = now;
    const float error = (random_.Value() + random_.Value() - 1.0f) * 36.0f;
    target_ = std::clamp(100.0f + error, 0.0f, 200.0f);
  }
  if (!held_) {
    if (now - aimingSince_ < 0.4) return;  // a moment to look at the meter
    out.pointerDown = true;
    held_ = true;
    return;
  }
  const float value = gc->PowerSlider->Require<UiSlider>().value();
  const bool rising = engine_.prefs().GetInt(keys::Slider) == 1;
  // Where the meter will stand when the release is read, in the next frame.
  const float next = value + (rising ? kMeterPerFrame : -kMeterPerFrame);
  const bool reached = rising ? next >= target_ && value < target_ + kMeterPerFrame
                              : next <= target_ && value > target_ - kMeterPerFrame;
  if (reached) {
    out.pointerUp = true;
    held_ = false;
    aiming_ = false;
    ++slaps_;
  }
}

bool AutoplayBot::ResultShown(double now) {
  SceneObject* win = engine_.Find("PanelWin");
  SceneObject* lose = engine_.Find("PanelLose");
  if (!win && !lose) return false;
  if (resultSince_ < 0) resultSince_ = now;
  // Done once the reward shown has counted up to what the match banked.
  const std::string wanted = std::to_string(engine_.prefs().GetInt(keys::TempCoin));
  SceneObject* reward = engine_.Find(win ? "WinReward" : "LoseReward");
  const UiText* text = reward ? reward->GetComponent<UiText>() : nullptr;
  if ((text && text->text == wanted) || now - resultSince_ > kResultPatience) finished_ = true;
  return true;
}

}  // namespace slap::app
