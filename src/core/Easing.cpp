// Penner's easing equations with start 0, change 1 and duration 1. Each formula keeps its shifted
// time in its own temporary: the classic one-liners modify t inside the expression that reads it,
// which C++ leaves undefined.
#include "core/Easing.h"

#include <cmath>

namespace slap {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;  // Penner's 0.3 * 1.5
// With amplitude 1 (not above the change of 1) the phase shift is a quarter period.
constexpr float kElasticShift = kElasticPeriod / 4;
constexpr float kElasticInOutShift = kElasticInOutPeriod / 4;

float OutQuad(float t) {
  return t * (2 - t);
}

float InElastic(float t) {
  const float u = t - 1;
  return -(std::exp2(10 * u) * std::sin((u - kElasticShift) * kTwoPi / kElasticPeriod));
}

float OutElastic(float t) {
  return std::exp2(-10 * t) * std::sin((t - kElasticShift) * kTwoPi / kElasticPeriod) + 1;
}

float InOutElastic(float t) {
  const float u = 2 * t - 1;
  const float wave = std::sin((u - kElasticInOutShift) * kTwoPi / kElasticInOutPeriod);
  if (u < 0) return -0.5f * std::exp2(10 * u) * wave;
  return 0.5f * std::exp2(-10 * u) * wave + 1;
}

float InBack(float t) {
  return t * t * ((kBack + 1) * t - kBack);
}

float OutBack(float t) {
  const float u = t - 1;
  return u * u * ((kBack + 1) * u + kBack) + 1;
}

float InOutBack(float t) {
  const float t2 = 2 * t;
  if (t2 < 1) return 0.5f * (t2 * t2 * ((kBackInOut + 1) * t2 - kBackInOut));
  const float u = t2 - 2;
  return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
}

float OutBounce(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    const float u = t - 1.5f / d;
    return k * u * u + 0.75f;
  }
  if (t < 2.5f / d) {
    const float u = t - 2.25f / d;
    return k * u * u + 0.9375f;
  }
  const float u = t - 2.625f / d;
  return k * u * u + 0.984375f;
}

float InBounce(float t) {
  return 1 - OutBounce(1 - t);
}

float InOutBounce(float t) {
  if (t < 0.5f) return 0.5f * InBounce(2 * t);
  return 0.5f * OutBounce(2 * t - 1) + 0.5f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are pinned: a tween must land exactly on its end value, and float round-off in the
  // back and bounce constants would otherwise leave it a hair off. NaN counts as the start.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return OutBack(t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOutBounce(t);
    case Ease::OutQuad:
      return OutQuad(t);
  }
  // A number from a scene that names no curve: move evenly rather than not at all.
  return t;
}

}  // namespace slap
