// Spreads the objects a benchmark makes next over memory, as in a game that has been loading and
// unloading scenes for a while: fills the heap with blocks of the sizes scene objects and their
// components use, then frees three quarters of them in a random order, so the next allocations
// land in the holes in no particular order of address. The rest stays allocated until the
// scatter goes away, so the holes cannot merge back into one run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

class HeapScatter {
 public:
  explicit HeapScatter(int blocks, uint32_t seed = 7) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> size(32, 512);
    std::vector<void*> all;
    all.reserve(static_cast<size_t>(blocks));
    for (int i = 0; i < blocks; ++i) all.push_back(std::malloc(static_cast<size_t>(size(random))));
    std::shuffle(all.begin(), all.end(), random);
    const size_t freed = all.size() * 3 / 4;
    for (size_t i = 0; i < freed; ++i) std::free(all[i]);
    kept_.assign(all.begin() + static_cast<std::ptrdiff_t>(freed), all.end());
  }
  ~HeapScatter() {
    for (void* p : kept_) std::free(p);
  }
  HeapScatter(const HeapScatter&) = delete;
  HeapScatter& operator=(const HeapScatter&) = delete;

 private:
  std::vector<void*> kept_;
};
