#include "platform/desktop/SceneScale.h"

#include <algorithm>

namespace slap::desktop {

void SceneScale::Fix(float scale) {
  fixed_ = scale;
  step_ = 0;
  budget_ = 0;
}

void SceneScale::FrameTook(double seconds) {
  if (budget_ <= 0) return;
  // A short average of frames each counted at most twice the budget or the average, whichever
  // is more: one slow frame (a scene load) must not cost the picture anything, and on a machine
  // far slower than the budget the steps are still told apart by what they cost.
  const double sample = std::min(seconds, 2 * std::max(budget_, average_));
  average_ = average_ <= 0 ? sample : average_ * 0.8 + sample * 0.2;
  if (hold_ > 0 && --hold_ == 0) floor_ = kStepCount - 1;
  if (trial_ > 0) {
    if (--trial_ > 0) return;
    if (average_ > beforeTrial_ * kKeepIfUnder) {
      if (step_ < floor_) {
        // Not enough by itself (the stretch onto the window costs a pass of its own): the next
        // step may still pay, measured against the same frames before the first one.
        ++step_;
        trial_ = kTrialFrames;
        return;
      }
      // Fewer pixels did not buy a faster frame: back to where the trial began, and stay there
      // for a while.
      step_ = trialFrom_;
      floor_ = trialFrom_;
      hold_ = std::min(kHoldFrames, kFirstHoldFrames << std::min(failures_, 2));
      ++failures_;
      average_ = 0;
    } else {
      failures_ = 0;
    }
    late_ = early_ = 0;
    return;
  }
  late_ = average_ > budget_ ? late_ + 1 : 0;
  early_ = average_ < budget_ * kUpIfUnder ? early_ + 1 : 0;
  if (late_ >= kLateFrames && step_ < floor_) {
    trialFrom_ = step_++;
    beforeTrial_ = average_;
    trial_ = kTrialFrames;
    late_ = 0;
  } else if (early_ >= kEarlyFrames && step_ > 0) {
    --step_;
    early_ = 0;
    average_ = 0;
  }
}

}  // namespace slap::desktop
