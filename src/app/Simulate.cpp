/*
 * Plays many independent bot careers on a pool of threads and reduces them to one report. Simulate
 * cuts the run into careers; each worker takes the next career index, plays it in an engine of its
 * own through PlayCareer and adds it to a private report, which it absorbs into the result under a
 * mutex at the end. Results are recognised from log text: CareerRecorder listens to the engine's
 * log, so the wording and order of those lines matter here. RunSimulate wraps this with progress
 * and speed figures, RunSimulateMerge joins saved reports instead, and both end in WriteReport.
 */
#include "app/Simulate.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "physics/PhysicsWorld.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"

namespace slap::app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Ten minutes of game time a match: a bot match ends long before.
constexpr uint64_t kFramesPerMatch = 60ULL * 60 * 10;
// After the last result: two seconds for a late reward report to land and be counted.
constexpr int kSettleFrames = 120;

// SplitMix64: every career gets a seed of its own from the run's seed and its index, with no two
// careers of nearby indices getting related seeds.
uint64_t CareerSeed(uint64_t runSeed, uint64_t career) {
  // Depends on the run's seed and the career's index alone, so a career replays the same on any
  // thread or shard. The arithmetic is unsigned and may wrap.
  uint64_t z = runSeed + 0x9e3779b97f4a7c15ULL * (career + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The whole rest of the line must be a number: "Autoplay banked 25" gives 25, while "Autoplay
// banked 25 coins" gives nothing, as does a number too large for 64 bits.
std::optional<int64_t> NumberAfter(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  int64_t v = 0;
  const std::string_view digits = line.substr(prefix.size());
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return v;
}

// Turns the lines of one career's engine into matches and books. Every line it reads comes from
// that engine's frame loop (the bot's own lines and the duel's), so it may read the engine.
class CareerRecorder : public LogSink {
 public:
  explicit CareerRecorder(Engine& engine) : engine_(engine) {}

  // Lines add to the open match until "Autoplay banked" closes it, so the win or loss must be
  // logged before that. A doubling credited after the banked line goes to the next match; after
  // the last one it still counts in `credited`, which keeps the ledger right.
  void Write(LogLevel, std::string_view line) override {
    if (line == "PlayerWin") {
      won_ = true;
      ++wins;
    } else if (line == "EnemyWin") {
      won_ = false;
    } else if (auto price = NumberAfter(line, "Autoplay booster price ")) {
      ++match_.boosters;
      // Prices go to the ledger only; a match's coins are not reduced by them.
      spent += *price;
    } else if (auto doubled = NumberAfter(line, "Autoplay doubling credited ")) {
      ++match_.doublings;
      match_.coins += *doubled;
      credited += *doubled;
    } else if (auto banked = NumberAfter(line, "Autoplay banked ")) {
      match_.coins += *banked;
      credited += *banked;
      Close();
    } else if (line.starts_with("Autoplay unexplained")) {
      ++checks.unexplained;
    } else if (line.starts_with("Missing object: ")) {
      ++checks.faults;
    }
  }

  std::vector<SimMatch> matches;
  SimChecks checks;
  int64_t credited = 0;
  int64_t spent = 0;
  int64_t wins = 0;

 private:
  void Close() {
    const uint64_t frame = engine_.time().frameCount;
    match_.won = won_;
    // A win has raised the level already; the match was played at the one before.
    match_.level = engine_.prefs().GetInt(keys::Level) - (won_ ? 1 : 0);
    // Counted from the previous result, or from frame 0 for the first match, so the time between
    // matches belongs to the later one. Results banked at frames 600 and 1350 make the second
    // match 750 frames long.
    match_.frames = frame - startFrame_;
    matches.push_back(match_);
    match_ = SimMatch{};
    won_ = false;
    startFrame_ = frame;
  }

  Engine& engine_;
  SimMatch match_;
  bool won_ = false;
  uint64_t startFrame_ = 0;
};

struct Career {
  std::vector<SimMatch> matches;
  SimReport books;  // only its checks
};

// One career: a fresh save with consent given, "Main" loaded, the bot on until it has banked
// `matches` results. The save is never opened, so nothing touches the disk.
Career PlayCareer(uint64_t seed, int matches, const AutoplayPolicy& policy,
                  const SimulateOptions& options) {
  Engine engine(EngineOptions{seed});
  engine.System<AnimatorSystem>().poses = options.poses;
  engine.System<PhysicsWorld>().enabled = options.physics;
  // Attached before the scene is loaded, so that lines logged during loading are seen too.
  auto recorder = std::make_shared<CareerRecorder>(engine);
  engine.log().AddSink(recorder);
  engine.prefs().SetInt(keys::acc, 1);
  adsim::AdSim::Install(engine);
  adsim::AdOptions ads = options.ads;
  // Replaces any seed in the options, so the ads of a career repeat with it and differ between
  // careers.
  ads.seed = seed;
  adsim::ApplyAdOptions(engine, ads);
  RegisterScenes(engine);
  AutoplayBot bot(engine, seed, matches, policy);
  engine.SetInputBackend(&bot);
  engine.LoadSceneNow("Main");
  // 36,000 frames a match, or 3,600,000 for a career of 100. A career that gets stuck stops there
  // and is counted as unfinished instead of holding its worker forever.
  const uint64_t limit = kFramesPerMatch * static_cast<uint64_t>(matches);
  for (uint64_t f = 0; f < limit && !bot.finished(); ++f) engine.Step(kFrame);
  // Read before the settling frames, so a career that only finishes during them still counts as
  // unfinished.
  const bool finished = bot.finished();
  for (int i = 0; i < kSettleFrames; ++i) engine.Step(kFrame);
  // The bot is declared after the engine and so destroyed before it; the engine must not keep a
  // pointer to it.
  engine.SetInputBackend(nullptr);

  Career c;
  SimChecks& checks = c.books.checks;
  checks = recorder->checks;
  checks.careers = 1;
  checks.unfinished = finished ? 0 : 1;
  const Prefs& prefs = engine.prefs();
  // The comparison becomes 0 or 1 for this career. Credits of 500 and prices of 120 must leave
  // Coin at 380.
  checks.ledgerMismatches = prefs.GetInt(keys::Coin) != recorder->credited - recorder->spent;
  checks.levelMismatches = prefs.GetInt(keys::Level) != 1 + recorder->wins;
  c.matches = std::move(recorder->matches);
  engine.log().RemoveSink(recorder);
  return c;
}

// The text becomes part of SimRun, which Merge compares, so shards played with different settings
// named here are refused. A fill of 0.5 with faults gives "fill 0.5, faults".
std::string AdsName(const adsim::AdOptions& ads) {
  std::string name;
  if (ads.offline) name += "offline";
  if (ads.fill) name += fmt::format("{}fill {:g}", name.empty() ? "" : ", ", *ads.fill);
  if (ads.faults) name += std::string(name.empty() ? "" : ", ") + "faults";
  if (ads.unlocked) name += std::string(name.empty() ? "" : ", ") + "unlocked reports";
  return name.empty() ? "default" : name;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered text may reach the disk only on closing, so a failure there counts as a failed write.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok)
    std::fprintf(stderr, "slapduel simulate: could not write %s\n", Log::Printable(path).c_str());
  return ok;
}

// The text is printed first and both files are tried, so one failed write loses neither the
// printed report nor the other file.
int WriteReport(const SimReport& report, const std::string& json, const std::string& svg) {
  std::fputs(report.Text().c_str(), stdout);
  std::fflush(stdout);
  int code = 0;
  if (!json.empty() && !WriteText(json, report.ToJson().dump(1) + "\n")) code = 2;
  if (!svg.empty() && !WriteText(svg, report.Svg())) code = 2;
  return code;
}

}  // namespace

// Starts from the default policy and switches parts off word by word. "all" is accepted only on
// its own: in a list it is an unknown word. On false, the words before the bad one have already
// been applied.
bool ParsePolicy(const std::string& text, AutoplayPolicy& policy, std::string& error) {
  policy = AutoplayPolicy{};
  if (text == "all") return true;
  std::stringstream words(text);
  for (std::string word; std::getline(words, word, ',');) {
    if (word == "no-boosters") {
      policy.boosters = false;
    } else if (word == "no-doublings") {
      policy.doublings = false;
    } else if (word == "no-reward-slaps") {
      policy.rewardSlaps = false;
    } else {
      error = fmt::format(
          "--policy: \"{}\" is not a policy (all, or a list of no-boosters, no-doublings, "
          "no-reward-slaps)",
          Log::Printable(word));
      return false;
    }
  }
  return true;
}

bool ParseShard(const std::string& text, int& shard, int& count, std::string& error) {
  const size_t slash = text.find('/');
  auto whole = [](std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
  };
  // The slash is tested first because the substrings depend on it. "2/4" passes; "2/4x", "0/4" and
  // "5/4" do not, though `shard` and `count` may have been written by then.
  if (slash == std::string::npos || !whole(std::string_view(text).substr(0, slash), shard) ||
      !whole(std::string_view(text).substr(slash + 1), count) || count < 1 || shard < 1 ||
      shard > count) {
    error = fmt::format("--shard: expected K/M with 1 <= K <= M, got \"{}\"", Log::Printable(text));
    return false;
  }
  return true;
}

// The end of one shard and the start of the next come from the same formula, so no career is
// skipped or played twice. Ten careers in 3 shards give [0, 3), [3, 6) and [6, 10).
std::pair<uint64_t, uint64_t> ShardCareers(uint64_t careers, int shard, int count) {
  const auto m = static_cast<uint64_t>(count);
  const auto k = static_cast<uint64_t>(shard);
  return {careers * (k - 1) / m, careers * k / m};
}

SimReport Simulate(const SimulateOptions& options,
                   const std::function<void(uint64_t done)>& onProgress) {
  AutoplayPolicy policy;
  std::string ignored;
  ParsePolicy(options.policy, policy, ignored);
  const auto career = static_cast<uint64_t>(std::max(1, options.career));
  // Rounds up: 250 matches in careers of 100 make 3 careers, the last one shorter.
  const uint64_t careers = (options.matches + career - 1) / career;
  // Plain variables, not a structured binding: the worker lambda below captures them.
  const std::pair<uint64_t, uint64_t> slice =
      ShardCareers(careers, options.shard, options.shardCount);
  const uint64_t first = slice.first, end = slice.second;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one thread.
  const int threads =
      std::max(1, options.threads > 0 ? options.threads
                                      : static_cast<int>(std::thread::hardware_concurrency()));

  SimReport report;
  // Holds the match count of the whole run, not of this slice, because Merge needs it to be equal
  // in all shards.
  report.run = SimRun{options.matches, options.seed,         static_cast<int>(career),
                      options.policy,  AdsName(options.ads), options.shardCount};
  report.shards = {options.shard};

  std::atomic<uint64_t> next{first};
  std::atomic<uint64_t> done{0};
  std::atomic<int> running{0};
  std::mutex merge;
  auto work = [&] {
    // Each thread adds up its own careers; sums of whole numbers do not care about the order, so
    // the report is the same for any number of threads.
    SimReport mine;
    // fetch_add hands each index to exactly one worker, and a worker that is done early simply
    // takes another. The counter runs past `end` as the workers stop, which does no harm.
    for (uint64_t i; (i = next.fetch_add(1)) < end;) {
      // The last career gets what is left: with 250 matches, career 2 plays min(100, 250 - 200) =
      // 50.
      const uint64_t played = std::min(career, options.matches - i * career);
      const Career c =
          PlayCareer(CareerSeed(options.seed, i), static_cast<int>(played), policy, options);
      for (const SimMatch& m : c.matches) mine.Add(m);
      mine.Absorb(c.books);
      done.fetch_add(played);
    }
    std::lock_guard lock(merge);
    report.Absorb(mine);
    running.fetch_sub(1);
  };
  std::vector<std::thread> pool;
  // Set before any thread starts; otherwise a worker that finished at once would have its
  // decrement overwritten, and the loop below would not end.
  running = threads;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  // This thread only reports progress, about ten times a second, so the callback never runs on a
  // worker.
  while (running.load() > 0) {
    if (onProgress) onProgress(done.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The workers use this function's locals by reference, so they must have ended before it
  // returns.
  for (std::thread& t : pool) t.join();
  if (onProgress) onProgress(done.load());
  return report;
}

int RunSimulate(const SimulateOptions& options) {
  const int threads = options.threads > 0
                          ? options.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const auto career = static_cast<uint64_t>(std::max(1, options.career));
  const auto [first, end] =
      ShardCareers((options.matches + career - 1) / career, options.shard, options.shardCount);
  // Works out the slice's matches as Simulate will play them, clamping at the run's total because
  // the last career may be short. For 250 matches in careers of 100, shard 2 of 2 has careers [1,
  // 3): 250 - 100 = 150.
  const uint64_t total =
      std::min(options.matches, end * career) - std::min(options.matches, first * career);
  const bool bar = options.progress && ::isatty(STDERR_FILENO);
  const long residentBefore = AutoplayBot::ResidentKilobytes();
  long residentMost = residentBefore;
  const auto start = std::chrono::steady_clock::now();
  const SimReport report = Simulate(options, [&](uint64_t done) {
    // Memory is sampled before the early return, so the peak is measured without a progress bar
    // too.
    residentMost = std::max(residentMost, AutoplayBot::ResidentKilobytes());
    if (!bar) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int width = 30;
    // An empty slice shows a full bar instead of dividing by zero.
    const int filled = total == 0 ? width : static_cast<int>(width * done / total);
    std::fprintf(stderr, "\r[%s%s] %3d%% %llu/%llu matches %.0f/s ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(),
                 total == 0 ? 100 : static_cast<int>(100 * done / total),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bar) std::fputc('\n', stderr);
  std::fprintf(stderr,
               "Played %llu matches in %.2f s on %d threads: %.0f matches a second. Resident "
               "memory %.1f MB at most, %.1f MB more than before the engines started (%.2f MB "
               "an engine).\n",
               static_cast<unsigned long long>(total), seconds, threads,
               seconds > 0 ? static_cast<double>(total) / seconds : 0.0, residentMost / 1024.0,
               (residentMost - residentBefore) / 1024.0,
               (residentMost - residentBefore) / 1024.0 / threads);
  return WriteReport(report, options.json, options.svg);
}

// The first file becomes the base and the others are merged into it. Any bad file ends the command
// before a report is printed or written.
int RunSimulateMerge(const SimulateMergeOptions& options) {
  std::optional<SimReport> merged;
  for (const std::string& file : options.files) {
    std::ifstream in(file);
    // With `false` as the last argument, bad text gives a discarded value instead of an exception.
    // A file that cannot be opened reads as empty and ends up there too.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::string error = j.is_discarded() ? "not JSON" : "";
    std::optional<SimReport> part;
    if (error.empty()) part = SimReport::FromJson(j, error);
    // Dropping the part sends a report of another run down the same error path as an unreadable
    // one.
    if (part && merged && !merged->Merge(*part, error)) part.reset();
    if (!part) {
      std::fprintf(stderr, "slapduel simulate merge: %s: %s\n", Log::Printable(file).c_str(),
                   error.c_str());
      return 2;
    }
    if (!merged) merged = std::move(part);
  }
  if (!merged) return 2;
  // Missing shards bring only a warning: the partial report is still written, and its JSON can be
  // merged with the rest later.
  if (!merged->complete()) {
    std::fprintf(stderr, "slapduel simulate merge: only shards %zu of %d are here\n",
                 merged->shards.size(), merged->run.shardCount);
  }
  return WriteReport(*merged, options.json, options.svg);
}

}  // namespace slap::app
