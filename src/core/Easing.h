// Penner's easing curves, normalised: Evaluate(ease, 0) == 0 and Evaluate(ease, 1) == 1.
#pragma once

namespace slap {

// The numbering of the first ten follows the scenes' ease settings (linear = 0 ... easeInOutBounce
// = 9); OutQuad is the duration tweens' default.
enum class Ease {
  Linear = 0,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  OutQuad,
};

float Evaluate(Ease ease, float t);

}  // namespace slap
