// Cost of the preference store on the frame-loop thread. Goals: SetInt under 50 ns, no heap
// allocation for GetInt, for SetInt of an existing key, or for an EndFrame with nothing changed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"

namespace {

using slap::Log;
using slap::Prefs;

// Gives the keys the values 1, 2, 3 and so on in kAll order. Running it before the timed loop
// means that later SetInt calls meet existing keys, the case for which no allocation is expected.
void FillAllKeys(Prefs& prefs) {
  int32_t v = 1;
  for (const char* key : slap::keys::kAll) prefs.SetInt(key, v++);
}

// Reports the growth of gAllocations over its own lifetime. Declare it after the setup and last in
// the benchmark: setup then stays out of the count, and it is destroyed before the store, whose
// teardown is left out too.
class AllocationCounter {
 public:
  explicit AllocationCounter(benchmark::State& state) : state_(state), start_(gAllocations) {}
  ~AllocationCounter() {
    // kAvgIterations divides the total by the iteration count, so 500 allocations over 1,000
    // iterations show as 0.5.
    state_.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations - start_),
                                                   benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  uint64_t start_;
};

// Declare it before the Prefs that opens it, because reverse destruction order then ends the store
// before its folder is removed.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so the finished name is copied only
    // on success; on failure path_ stays empty.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // With the error_code overload, a failed removal is not thrown out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_SetIntSameValue(benchmark::State& state) {
  Log log;
  Prefs prefs(log);
  FillAllKeys(prefs);
  // Reading the stored value back guarantees that the loop writes what the key already holds.
  const int32_t value = prefs.GetInt(slap::keys::Coin);
  AllocationCounter allocations(state);
  for (auto _ : state) {
    prefs.SetInt(slap::keys::Coin, value);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetIntSameValue);

void BM_SetIntChangingValue(benchmark::State& state) {
  Log log;
  Prefs prefs(log);
  FillAllKeys(prefs);
  int32_t value = 0;
  size_t key = 0;
  AllocationCounter allocations(state);
  for (auto _ : state) {
    prefs.SetInt(slap::keys::kAll[key], ++value);
    // Cycles through indices 0 to 11 without a division. Index 0 receives 1, then 13, then 25, so
    // a key's value rises by 12 each round.
    key = key == 11 ? 0 : key + 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetIntChangingValue);

void BM_GetInt(benchmark::State& state) {
  Log log;
  Prefs prefs(log);
  FillAllKeys(prefs);
  size_t key = 0;
  AllocationCounter allocations(state);
  for (auto _ : state) {
    // Keeps the compiler from discarding a read whose result is otherwise unused.
    benchmark::DoNotOptimize(prefs.GetInt(slap::keys::kAll[key]));
    key = key == 11 ? 0 : key + 1;
  }
}
BENCHMARK(BM_GetInt);

void BM_EndFrameNothingChanged(benchmark::State& state) {
  TempFolder folder;
  Log log;
  Prefs prefs(log);
  prefs.Open(folder.path());
  FillAllKeys(prefs);
  // Comes before the counter starts, so that the fill's changes are dealt with outside the
  // measured frames.
  prefs.Flush(std::chrono::seconds(5));
  AllocationCounter allocations(state);
  for (auto _ : state) {
    prefs.EndFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EndFrameNothingChanged);

// For scale: a frame that changed one value and hands a snapshot to the writer.
void BM_EndFrameAfterAChange(benchmark::State& state) {
  TempFolder folder;
  Log log;
  Prefs prefs(log);
  prefs.Open(folder.path());
  FillAllKeys(prefs);
  int32_t value = 0;
  for (auto _ : state) {
    // The rising value differs from the one written in the previous iteration, so EndFrame does
    // not settle into the unchanged case.
    prefs.SetInt(slap::keys::Coin, ++value);
    prefs.EndFrame();
  }
}
BENCHMARK(BM_EndFrameAfterAChange);

}  // namespace

BENCHMARK_MAIN();
