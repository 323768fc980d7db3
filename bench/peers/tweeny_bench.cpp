// The same tween workload on tweeny: N tweens of three floats, each stepped once a frame (one unit
// of its 60,000), timed over many frames; prints nanoseconds per tween per frame. tweeny's headers
// use the fixed-width integers without including their header.
#include <cstdint>
// clang-format off
#include <tweeny/tweeny.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  using Tween = tweeny::tween<float, float, float>;
  std::vector<Tween> tweens;
  tweens.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    tweens.push_back(
        tweeny::from(0.0f, 0.0f, 0.0f)
            .to(static_cast<float>(i), 1.0f, 2.0f)
            .during(60000)  // its longest: durations are 16-bit; no tween ends while timed
            .via(tweeny::easing::quadraticOut));
  }
  float sink = 0;
  for (int f = 0; f < 30; ++f) {
    for (Tween& t : tweens) sink += std::get<0>(t.step(int32_t{1}));
  }
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    for (Tween& t : tweens) sink += std::get<0>(t.step(int32_t{1}));
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  std::printf("ns_per_tween %.3f\n", ns / frames / n);
  return sink == 12345.0f ? 1 : 0;  // keeps the steps from being optimised away
}
