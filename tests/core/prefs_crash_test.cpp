// Crash safety with real processes: a copy of this test program plays "the game" (saving a storm
// of values) and is killed with SIGKILL at random moments; every restart must find one whole
// snapshot it had set, at least as new as the last one it knew to be durable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "core/Prefs.h"
#include "prefs_testing.h"

extern char** environ;

namespace slap {
namespace {

using namespace prefs_testing;
using namespace std::chrono_literals;

constexpr const char* kChildEnv = "SLAPDUEL_PREFS_CRASH_CHILD";
constexpr const char* kSlowDiskEnv = "SLAPDUEL_PREFS_CRASH_SLOW_DISK";
// The child writes its reports here; high enough not to collide with anything it inherits.
constexpr int kReportFd = 87;

struct Report {
  uint64_t generation;  // known durable
  int64_t counter;      // the counter of that snapshot
};

// Every key follows from one counter, so a snapshot mixed from two frames shows at once.
void SetFrame(Prefs& prefs, int32_t c) {
  prefs.SetInt("k", c);
  prefs.SetInt("Coin", c * 3);
  prefs.SetInt("Level", -c);
  prefs.SetInt("acc", c % 1000);
  prefs.SetInt("zz", c ^ 0x5a5a5a);
}

testing::AssertionResult IsOneFrame(const std::vector<PrefsEntry>& entries, int32_t c) {
  const std::vector<PrefsEntry> expected = {{"Coin", c * 3},     {"Level", -c},
                                            {"acc", c % 1000},   {"k", c},
                                            {"unknown.key", 99}, {"zz", c ^ 0x5a5a5a}};
  if (entries == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "not the frame with counter " << c << ": " << testing::PrintToString(entries);
}

void SendReport(const Report& r) {
  // 16 bytes: a pipe never splits a write this small, so the parent always reads whole reports.
  if (::write(kReportFd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) std::_Exit(5);
}

// A disk that takes its time over every write, so that kills land mid-write far more often than
// they would with a few hundred bytes going into the page cache at once.
class SlowDisk : public FaultyPrefsFileOps {
 public:
  int Write(int fd, std::string_view data) override {
    while (!data.empty()) {
      const std::string_view chunk = data.substr(0, 8);
      if (int err = FaultyPrefsFileOps::Write(fd, chunk)) return err;
      data.remove_prefix(chunk.size());
      ::usleep(20);
    }
    return 0;
  }
};

[[noreturn]] void RunChild(const char* folder) {
  Log log;
  Prefs prefs(log);
  std::shared_ptr<PrefsFileOps> ops;
  if (std::getenv(kSlowDiskEnv)) ops = std::make_shared<SlowDisk>();
  if (!prefs.Open(folder, ops) || !prefs.saving()) std::_Exit(3);
  int32_t counter = prefs.GetInt("k");
  std::map<uint64_t, int32_t> handed = {{prefs.latestGeneration(), counter}};
  uint64_t reported = prefs.durableGeneration();
  SendReport({reported, counter});  // ready
  for (;;) {
    SetFrame(prefs, ++counter);
    prefs.EndFrame();
    handed[prefs.latestGeneration()] = counter;
    const uint64_t durable = prefs.durableGeneration();
    if (durable > reported) {
      const auto it = handed.find(durable);
      if (it == handed.end()) std::_Exit(6);
      SendReport({durable, it->second});
      reported = durable;
      handed.erase(handed.begin(), it);
    }
  }
}

// Child mode: decided before main(), so the child never starts the test runner.
[[maybe_unused]] const bool kIsChild = [] {
  if (const char* folder = std::getenv(kChildEnv)) RunChild(folder);
  return false;
}();

class Child {
 public:
  Child(const fs::path& folder, bool slowDisk) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    EXPECT_GT(n, 0);
    self[std::max<ssize_t>(n, 0)] = '\0';
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildEnv) + "=" + folder.string());
    if (slowDisk) env.push_back(std::string(kSlowDiskEnv) + "=1");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {self, nullptr};

    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      if (::dup2(fds[1], kReportFd) < 0) ::_exit(7);
      ::execve(self, argv, envp.data());
      ::_exit(8);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) Kill();
    if (fd_ >= 0) ::close(fd_);
  }

  // Reads reports until `until`; false on end of file (the child is gone).
  bool ReadUntil(std::chrono::steady_clock::time_point until) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() < 0) return true;
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
      if (ready <= 0) continue;
      if (!ReadSome()) return false;
    }
  }
  bool WaitForFirstReport() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (reports.empty() && std::chrono::steady_clock::now() < deadline) {
      if (!ReadUntil(std::chrono::steady_clock::now() + 5ms)) break;
    }
    return !reports.empty();
  }
  // SIGKILL, reap, then collect what it wrote before dying. Returns the wait status.
  int Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (ReadSome()) {
    }
    return status;
  }

  std::vector<Report> reports;

 private:
  bool ReadSome() {
    char buffer[sizeof(Report) * 64];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    while (pending_.size() >= sizeof(Report)) {
      Report r;
      std::memcpy(&r, pending_.data(), sizeof r);
      reports.push_back(r);
      pending_.erase(0, sizeof r);
    }
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
};

TEST(PrefsCrash, KillingTheGameAtRandomMomentsNeverLosesOrMixesASave) {
  constexpr int kRounds = 300;
  TempDir dir;
  // An older build's save with a key this build does not know: it must ride along throughout.
  WriteAll(dir / kSlotA, FormatPrefsFile(1, std::vector<PrefsEntry>{{"Coin", 0},
                                                                    {"Level", 0},
                                                                    {"acc", 0},
                                                                    {"k", 0},
                                                                    {"unknown.key", 99},
                                                                    {"zz", 0x5a5a5a}}));
  // A fresh seed each run; SLAPDUEL_CRASH_SEED=<seed> reruns the rounds of a failure.
  const char* given = std::getenv("SLAPDUEL_CRASH_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (rerun with SLAPDUEL_CRASH_SEED=" << seed
                                  << ")");
  std::mt19937 rng(seed);

  uint64_t lastGeneration = 1;  // newest known durable, over all rounds
  int32_t lastCounter = 0;
  int roundsThatSaved = 0;
  // A loaded machine gets fewer rounds as far as a durable save in the same kill windows; it
  // plays on (up to three times as many rounds) until enough of them did, so a busy machine
  // proves as much as a quiet one instead of failing the count below.
  for (int round = 0; round < kRounds || (roundsThatSaved <= kRounds / 2 && round < 3 * kRounds);
       ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    Child child(dir.path(), round % 2 == 1);
    // Now and then kill it while it is still starting up (cleaning up, loading); otherwise
    // once it plays, a little later each time.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
      child.ReadUntil(std::chrono::steady_clock::now() +
                      std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    } else {
      ASSERT_TRUE(child.WaitForFirstReport()) << "the child did not start";
      child.ReadUntil(std::chrono::steady_clock::now() +
                      std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(rng)));
    }
    const int status = child.Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status;
    bool saved = false;
    for (const Report& r : child.reports) {
      // Reports only ever move forward, within a run and across runs.
      ASSERT_GE(r.generation, lastGeneration);
      ASSERT_GE(r.counter, lastCounter);
      saved |= r.generation > lastGeneration;
      lastGeneration = r.generation;
      lastCounter = static_cast<int32_t>(r.counter);
    }
    roundsThatSaved += saved;

    CapturedLog captured;
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_TRUE(prefs.saving()) << "the killed copy left the save locked";
    EXPECT_EQ(captured.CountContaining("damaged"), 0u) << captured.Dump();
    const int32_t counter = prefs.GetInt("k");
    ASSERT_TRUE(IsOneFrame(prefs.Entries(), counter));
    ASSERT_GE(prefs.durableGeneration(), lastGeneration);
    ASSERT_GE(counter, lastCounter);
    if (prefs.durableGeneration() == lastGeneration) {
      ASSERT_EQ(counter, lastCounter);
    }
    lastGeneration = prefs.durableGeneration();
    lastCounter = counter;
    EXPECT_EQ(NamesContaining(dir.path(), ".tmp."), std::vector<std::string>{});
    EXPECT_EQ(NamesContaining(dir.path(), ".damaged-"), std::vector<std::string>{});
  }
  // Most rounds must have got as far as durable saves, or this proved little.
  EXPECT_GT(roundsThatSaved, kRounds / 2);
}

}  // namespace
}  // namespace slap
