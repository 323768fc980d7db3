// The game in a real window, measured from outside with the window's own --stats figures:
// frames per second and the median, 99th-percentile and longest frame time of the first ten
// seconds of an autoplayed duel at 540 x 960 and 1080 x 1920, the longest frame over three whole
// matches, and the time from starting the process to its first frame on screen; on the whole
// machine and pinned to two cores (a small laptop), five runs each. Runs the slapduel binary on a
// private Xvfb display, so on a machine without a GPU this measures Mesa's llvmpipe software
// rasteriser. bench/window-ab.sh runs the same cases for two binaries side by side.
//
// The binary is found next to this program's build (../src/app/slapduel) unless SLAPDUEL_BINARY
// names it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string GameBinary() {
  if (const char* given = std::getenv("SLAPDUEL_BINARY")) return given;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "src" / "app" / "slapduel").string();
}

// A child with stdout on a pipe we read line by line; stderr is dropped.
class Child {
 public:
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return false;
    }
    out_ = fds[0];
    return true;
  }
  // The next whole line of output, or nothing at the end or after `timeout`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
      const size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (out_ < 0 || left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) {
        close(out_);
        out_ = -1;
        continue;
      }
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  int Wait() {
    while (ReadLine(std::chrono::milliseconds(60000))) {
    }
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// One Xvfb for the whole program, tall enough for a 1080 x 1920 window.
class Display {
 public:
  static Display& Get() {
    static Display display;
    return display;
  }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }
  ~Display() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  Display() {
    if (const char* own = std::getenv("SLAPDUEL_BENCH_DISPLAY")) {
      name_ = own;
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "pipe failed";
      return;
    }
    std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1200x2000x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (rc == 0 && number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (rc != 0 || number.empty()) {
      error_ = "Xvfb could not start (Debian package xvfb)";
      return;
    }
    // Digits only: the display number, without the line end.
    name_.push_back(':');
    for (char c : number) {
      if (c < '0' || c > '9') break;
      name_.push_back(c);
    }
  }
  pid_t pid_ = -1;
  std::string name_, error_;
};

std::vector<std::string> GameEnvironment() {
  return {"DISPLAY=" + Display::Get().name(), "SDL_AUDIODRIVER=dummy", "vblank_mode=0"};
}

fs::path FreshSaveDir() {
  static int runs = 0;
  const fs::path dir = fs::temp_directory_path() / ("slapduel-bench-" + std::to_string(getpid()) +
                                                    "-" + std::to_string(++runs));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A small laptop: the game and the software rasteriser's threads on two cores, 13 and 14 unless
// SLAPDUEL_TWO_CORES names others (the machine this was written on keeps 0, 1, 13 and 14 free of
// builds and tests for measurements like these), as bench/window-ab.sh does.
void PinToTwoCores(std::vector<std::string>& argv, std::vector<std::string>& env) {
  const char* cores = std::getenv("SLAPDUEL_TWO_CORES");
  argv.insert(argv.begin(), {"/usr/bin/taskset", "-c", cores && *cores ? cores : "13,14"});
  env.push_back("LP_NUM_THREADS=2");
}

// The figures of the window's --stats lines (frames after the first 30).
struct WindowFigures {
  double fps = 0, medianMs = 0, p99Ms = 0, longestMs = 0;
  double newPerFrame = -1;  // with the allocation counter preloaded
};

double NumberBefore(const std::string& line, const char* label) {
  const size_t at = line.find(label);
  if (at == std::string::npos) return -1;
  size_t from = line.rfind(' ', at == 0 ? 0 : at - 1);
  from = from == std::string::npos ? 0 : from + 1;
  return std::atof(line.c_str() + from);
}

double NumberAfter(const std::string& line, const char* label) {
  const size_t at = line.find(label);
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::strlen(label));
}

void Parse(const std::string& line, WindowFigures& f) {
  if (line.rfind("Window: heap allocations", 0) == 0) {
    const size_t at = line.find(" frames (");
    if (at != std::string::npos) f.newPerFrame = std::atof(line.c_str() + at + 9);
    return;
  }
  if (line.rfind("Window: ", 0) != 0 || line.find(" frames per second") == std::string::npos)
    return;
  f.fps = NumberBefore(line, " frames per second");
  f.medianMs = NumberAfter(line, "frame time median ");
  f.p99Ms = NumberAfter(line, "99th percentile ");
  f.longestMs = NumberAfter(line, "longest frame ");
}

// One autoplayed run of the game in the window; false when it did not report its figures.
bool RunGame(const std::vector<std::string>& extraArgs, int width, int height, bool twoCores,
             bool countAllocations, WindowFigures& figures) {
  const fs::path save = FreshSaveDir();
  Child game;
  std::vector<std::string> argv = {GameBinary(),   "--scene",
                                   "Main",         "--autoplay",
                                   "--seed",       "3",
                                   "--save-dir",   save.string(),
                                   "--width",      std::to_string(width),
                                   "--height",     std::to_string(height),
                                   "--fixed-step", "0.016666666666666666",
                                   "--no-vsync",   "--mute",
                                   "--stats"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  std::vector<std::string> env = GameEnvironment();
  if (twoCores) PinToTwoCores(argv, env);
  if (countAllocations) env.push_back("LD_PRELOAD=" SLAPDUEL_COUNT_ALLOCATIONS_LIBRARY);
  if (!game.Start(argv, env)) return false;
  figures = {};
  while (auto line = game.ReadLine(std::chrono::milliseconds(120000))) Parse(*line, figures);
  const int status = game.Wait();
  fs::remove_all(save);
  return status == 0 && figures.fps > 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Five runs of one case: the median frame rate (with the slowest and fastest run), the median of
// the runs' median and 99th-percentile frame times, and the longest frame of any run.
void Report(benchmark::State& state, const std::vector<WindowFigures>& runs) {
  std::vector<double> fps, median, p99, allocations;
  double longest = 0;
  for (const WindowFigures& r : runs) {
    fps.push_back(r.fps);
    median.push_back(r.medianMs);
    p99.push_back(r.p99Ms);
    longest = std::max(longest, r.longestMs);
    if (r.newPerFrame >= 0) allocations.push_back(r.newPerFrame);
  }
  state.counters["fps"] = Median(fps);
  state.counters["fps_min"] = *std::min_element(fps.begin(), fps.end());
  state.counters["fps_max"] = *std::max_element(fps.begin(), fps.end());
  state.counters["median_ms"] = Median(median);
  state.counters["p99_ms"] = Median(p99);
  state.counters["longest_ms"] = longest;
  if (!allocations.empty()) state.counters["new_per_frame"] = Median(allocations);
}

// Frames 31 to 630 of an autoplayed duel: ten seconds of slaps from the start.
void BM_WindowFrameRate(benchmark::State& state) {
  if (!Display::Get().error().empty()) {
    state.SkipWithError(Display::Get().error().c_str());
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const bool twoCores = state.range(2) == 2;
  // The frame loop's allocations are counted in the cheapest of these cases.
  const bool count = !twoCores && width == 540;
  std::vector<WindowFigures> runs;
  for (auto _ : state) {
    WindowFigures figures;
    if (!RunGame({"--frames", "630"}, width, height, twoCores, count, figures)) {
      state.SkipWithError("the game did not report its frame statistics");
      return;
    }
    state.SetIterationTime(1.0 / figures.fps);
    runs.push_back(figures);
  }
  Report(state, runs);
}
// cores 0: all of the machine; 2: pinned to two cores.
BENCHMARK(BM_WindowFrameRate)
    ->ArgNames({"w", "h", "cores"})
    ->ArgsProduct({{540}, {960}, {0, 2}})
    ->ArgsProduct({{1080}, {1920}, {0, 2}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Three autoplayed matches with their result panels, adverts and scene reloads at 540 x 960 on
// two cores: the longest frame a player on a small laptop meets. About 6,000 frames a run, with
// the frame loop's allocations counted.
void BM_WindowThreeMatches(benchmark::State& state) {
  if (!Display::Get().error().empty()) {
    state.SkipWithError(Display::Get().error().c_str());
    return;
  }
  std::vector<WindowFigures> runs;
  for (auto _ : state) {
    WindowFigures figures;
    if (!RunGame({"--matches", "3"}, 540, 960, true, true, figures)) {
      state.SkipWithError("the game did not report its frame statistics");
      return;
    }
    state.SetIterationTime(1.0 / figures.fps);
    runs.push_back(figures);
  }
  Report(state, runs);
}
BENCHMARK(BM_WindowThreeMatches)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From spawning the process to the game saying its first frame is on screen.
void BM_TimeToFirstFrame(benchmark::State& state) {
  if (!Display::Get().error().empty()) {
    state.SkipWithError(Display::Get().error().c_str());
    return;
  }
  for (auto _ : state) {
    const fs::path save = FreshSaveDir();
    Child game;
    std::vector<std::string> argv = {GameBinary(),  "--scene",  "Main", "--save-dir",
                                     save.string(), "--frames", "3",    "--no-vsync",
                                     "--mute",      "--stats"};
    std::vector<std::string> env = GameEnvironment();
    if (state.range(0) == 2) PinToTwoCores(argv, env);
    const Clock::time_point start = Clock::now();
    if (!game.Start(argv, env)) {
      state.SkipWithError("could not start the game");
      return;
    }
    double seen = -1, own = -1;
    while (auto line = game.ReadLine(std::chrono::milliseconds(60000))) {
      if (line->rfind("Window: first frame ", 0) == 0) {
        seen = std::chrono::duration<double>(Clock::now() - start).count();
        own = std::atof(line->c_str() + std::strlen("Window: first frame "));
        break;
      }
    }
    const int status = game.Wait();
    fs::remove_all(save);
    if (seen < 0 || status != 0) {
      state.SkipWithError("the game did not report its first frame");
      return;
    }
    state.SetIterationTime(seen);
    state.counters["own_ms"] = own;  // the game's own clock, from program load
  }
}
BENCHMARK(BM_TimeToFirstFrame)
    ->ArgName("cores")
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
