// Frame time of one engine: scaled and unscaled deltas, the time scale and the fixed physics step.
#pragma once

#include <cstdint>

namespace slap {

struct Time {
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds since the engine started
  float deltaTime = 0;      // scaled seconds of this frame (the fixed step inside physics ticks)
  float unscaledDeltaTime = 0;
  float timeScale = 1;  // 0 freezes waits, tweens, animation and physics
  float fixedDeltaTime = 0.02f;
  uint64_t frameCount = 0;  // frames started so far; the first frame is 1
  double physicsAccumulator = 0;
};

}  // namespace slap
