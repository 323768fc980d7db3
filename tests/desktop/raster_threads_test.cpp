// The rasteriser's workers placed one to a core: threads named like llvmpipe's ("prefix-N") each
// get one core of the caller's set in turn, the caller keeps a core of its own when there are
// more than two, and nothing else is touched.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/RasterThreads.h"

namespace {

using slap::desktop::RasterThreads;

std::vector<int> CoresOf(pid_t tid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(tid, sizeof set, &set), 0);
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
  }
  return cores;
}

void Allow(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cores) CPU_SET(cpu, &set);
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

// Threads with the given names, parked until the test ends; the test thread's cores are put
// back afterwards.
class RasterThreadsTest : public testing::Test {
 protected:
  void Start(std::vector<std::string> names) {
    names_ = std::move(names);
    tids_ = std::vector<std::atomic<pid_t>>(names_.size());
    std::latch named(static_cast<std::ptrdiff_t>(names_.size()));
    for (size_t i = 0; i < names_.size(); ++i) {
      threads_.emplace_back([this, i, &named] {
        pthread_setname_np(pthread_self(), names_[i].c_str());
        tids_[i] = gettid();
        named.count_down();
        done_.wait();
      });
    }
    named.wait();
  }
  std::vector<int> CoresOfThread(size_t i) { return CoresOf(tids_[i]); }
  void TearDown() override {
    done_.count_down();
    threads_.clear();
    Allow(mine_);
  }
  const std::vector<int> mine_ = CoresOf(0);

 private:
  std::vector<std::string> names_;
  std::vector<std::atomic<pid_t>> tids_;
  std::latch done_{1};
  std::vector<std::jthread> threads_;
};

TEST_F(RasterThreadsTest, OnTwoCoresEachWorkerGetsOneInTurn) {
  if (mine_.size() < 2) GTEST_SKIP() << "needs two cores";
  // Three workers on two cores wrap round onto the first again; other names are left alone.
  Allow({mine_[0], mine_[1]});
  Start({"sdtest-2", "sdtest-0", "sdtest-1", "sdtest-x", "sdtest-1b", "other-0"});
  const std::vector<int> both{mine_[0], mine_[1]};
  RasterThreads workers("sdtest-");
  EXPECT_EQ(workers.Spread(), 3);
  const std::vector<int> expected[] = {{mine_[0]}, {mine_[0]}, {mine_[1]}, both, both, both};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(CoresOfThread(i), expected[i]) << i;
}

TEST_F(RasterThreadsTest, WithMoreCoresTheCallerKeepsOneWhereverItGoes) {
  if (mine_.size() < 3) GTEST_SKIP() << "needs three cores";
  Allow({mine_[0], mine_[1], mine_[2]});
  Start({"sdtest-0", "sdtest-1", "sdtest-2"});
  RasterThreads workers("sdtest-");
  ASSERT_EQ(workers.Spread(), 3);
  // One core each, two of the three cores between them: the third is the caller's.
  std::vector<int> used;
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<int> cores = CoresOfThread(i);
    ASSERT_EQ(cores.size(), 1u) << i;
    if (std::find(used.begin(), used.end(), cores[0]) == used.end()) used.push_back(cores[0]);
  }
  EXPECT_EQ(used.size(), 2u);
  // The caller is moved onto a worker's core: the workers move off it.
  const int taken = CoresOfThread(0)[0];
  Allow({taken});
  workers.KeepOffCaller();
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(CoresOfThread(i), std::vector<int>{taken}) << i;
}

TEST_F(RasterThreadsTest, ASingleCoreLeavesEveryThreadAlone) {
  Allow({mine_[0]});
  Start({"sdtest-0"});
  const std::vector<int> before = CoresOfThread(0);
  RasterThreads workers("sdtest-");
  EXPECT_EQ(workers.Spread(), 0);
  workers.KeepOffCaller();
  EXPECT_EQ(CoresOfThread(0), before);
}

}  // namespace
