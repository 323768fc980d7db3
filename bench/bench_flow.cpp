// Cost of the game loop around the duel: banking a result and reloading "Main" for the next
// match, a whole headless match from the fresh scene to the banked result (start pressed, slaps
// released near the meter's peak, the opponent's turns, the result panel counting up), and the
// same as the game really plays it: the durable save open, the simulated ad networks loading and
// showing adverts, and the autoplay bot pressing the controls through the input. Then the balance
// simulation's matches a second on one to fifteen threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "app/Autoplay.h"
#include "app/Simulate.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"
#include "platform/adsim/AdOptions.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"

namespace slap {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// An engine on "Main" with no network, so that no advert comes between the matches.
class Game {
 public:
  Game() {
    engine.device().SetReachabilityOverride(Reachability::NotReachable);
    engine.SetInputBackend(&input);
    adsim::AdSim::Install(engine);
    RegisterScenes(engine);
    engine.prefs().SetInt(keys::acc, 1);
    engine.LoadSceneNow("Main");
    engine.Step(kFrame);
  }
  ~Game() { engine.SetInputBackend(nullptr); }

  GameController& gc() { return engine.RequireObjectOfType<GameController>(); }

  // Steps until the match that is up now has been replaced by the next one.
  long UntilNextMatch() {
    const Ref<GameController> old(&gc());
    long frames = 0;
    while (old) {
      engine.Step(kFrame);
      ++frames;
    }
    return frames;
  }

  // One match from its first frame to the bank; the frames it took.
  long PlayMatch() {
    GameController& match = gc();
    match.TabToSlap();
    long frames = 0;
    for (;;) {
      engine.Step(kFrame);
      ++frames;
      const bool win = match.PanelWin->activeSelf();
      if (win || match.PanelLose->activeSelf()) {
        const std::string wanted = std::to_string(engine.prefs().GetInt(keys::TempCoin));
        if ((win ? match.WinReward : match.LoseReward)->Require<UiText>().text != wanted) continue;
        if (win) {
          match.WinNoThanks();
        } else {
          match.LoseNoThanks();
        }
        return frames + UntilNextMatch();
      }
      const auto* player = engine.FindObjectOfType<PlayerManager>();
      const float meter = match.PowerSlider->Require<UiSlider>().value();
      if (player && player->PlayerReady && engine.prefs().GetInt(keys::TapToSlap) == 1 &&
          meter >= 90 && meter <= 110) {
        const double now = engine.time().unscaledTime;
        input.Down(now, {540, 1100});
        input.Up(now, {540, 1100});
      }
    }
  }

  Engine engine;
  ScriptedInput input;
};

void BM_ReloadMainForTheNextMatch(benchmark::State& state) {
  Game game;
  long frames = 0, reloads = 0;
  for (auto _ : state) {
    // Banking from the lose panel: the coins, the loading cover and the next match's load.
    game.gc().LoseNoThanks();
    frames += game.UntilNextMatch();
    ++reloads;
  }
  state.counters["frames_per_reload"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(reloads));
  state.counters["objects"] =
      benchmark::Counter(static_cast<double>(game.engine.liveObjectCount()));
}
BENCHMARK(BM_ReloadMainForTheNextMatch)->Unit(benchmark::kMillisecond);

void BM_WholeHeadlessMatch(benchmark::State& state) {
  Game game;
  long frames = 0, matches = 0;
  for (auto _ : state) {
    frames += game.PlayMatch();
    ++matches;
  }
  state.counters["frames_per_match"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(matches));
  state.counters["game_seconds_per_match"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame / static_cast<double>(matches));
  state.counters["level"] = benchmark::Counter(game.engine.prefs().GetInt(keys::Level));
}
BENCHMARK(BM_WholeHeadlessMatch)->Unit(benchmark::kMillisecond);

// A match as the game plays it: a save on disk with its writer thread, the five simulated
// networks (interstitials between matches, rewarded videos the bot takes, banners), and the bot.
void BM_WholeMatchWithSaveAndAdverts(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("slapduel-bench-flow-" + std::to_string(::getpid()));
  long frames = 0, matches = 0;
  uint64_t allocations = 0;
  {
    Engine engine(EngineOptions{7});
    engine.prefs().Open(folder);
    adsim::AdSim::Install(engine);
    adsim::AdOptions ads;
    ads.seed = 7;
    adsim::ApplyAdOptions(engine, ads);
    RegisterScenes(engine);
    app::AutoplayBot bot(engine, 7, 1 << 30);
    engine.SetInputBackend(&bot);
    engine.LoadSceneNow(engine.SceneName(0));
    // Through the consent screen and the first match, so every table has grown to its size.
    while (bot.banked() < 1) engine.Step(kFrame);
    for (auto _ : state) {
      const int banked = bot.banked();
      const uint64_t before = gAllocations.load();
      while (bot.banked() == banked) {
        engine.Step(kFrame);
        ++frames;
      }
      allocations += gAllocations.load() - before;
      ++matches;
    }
    engine.SetInputBackend(nullptr);
    engine.prefs().Flush(std::chrono::seconds(2));
    state.counters["level"] = benchmark::Counter(engine.prefs().GetInt(keys::Level));
  }
  state.counters["frames_per_match"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(matches));
  state.counters["allocs_per_match"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(matches));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_WholeMatchWithSaveAndAdverts)->Unit(benchmark::kMillisecond);

// The balance simulation as `slapduel simulate` plays it (careers of 100 matches from a fresh
// save, one engine a thread, the poses and the physics world off), four careers a thread: matches
// a second in all and per thread. Efficiency at T threads is per_thread(T) / per_thread(1).
void BM_Simulate(benchmark::State& state) {
  app::SimulateOptions options;
  options.threads = static_cast<int>(state.range(0));
  options.matches = 400 * static_cast<uint64_t>(options.threads);
  options.seed = 3;
  options.progress = false;
  uint64_t matches = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const app::SimReport report = app::Simulate(options);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    matches += report.Totals().matches;
  }
  const double rate = static_cast<double>(matches) / seconds;
  state.counters["matches_per_s"] = benchmark::Counter(rate);
  state.counters["per_thread"] = benchmark::Counter(rate / options.threads);
}
BENCHMARK(BM_Simulate)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
