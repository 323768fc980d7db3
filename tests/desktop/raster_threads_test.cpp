// The rasteriser's workers placed one to a core: threads named like llvmpipe's ("prefix-N") each
// get one core of the caller's set, in turn, and nothing else is touched.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/RasterThreads.h"

namespace {

struct Named {
  std::string name;
  std::atomic<pid_t> tid{0};
};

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

TEST(WorkerThreads, EachWorkerGetsOneCoreOfTheCallersSetInTurn) {
  const std::vector<int> mine = CoresOf(0);
  if (mine.size() < 2) GTEST_SKIP() << "needs two cores";
  // The caller may use two cores; three workers wrap round onto the first again.
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(mine[0], &two);
  CPU_SET(mine[1], &two);
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

  std::vector<Named> threads(6);
  const char* names[] = {"sdtest-2", "sdtest-0", "sdtest-1", "sdtest-x", "sdtest-1b", "other-0"};
  std::latch named(static_cast<std::ptrdiff_t>(threads.size())), done(1);
  std::vector<std::jthread> running;
  for (size_t i = 0; i < threads.size(); ++i) {
    threads[i].name = names[i];
    running.emplace_back([&, i] {
      pthread_setname_np(pthread_self(), threads[i].name.c_str());
      threads[i].tid = gettid();
      named.count_down();
      done.wait();
    });
  }
  named.wait();

  const int placed = slap::desktop::SpreadWorkerThreads("sdtest-");
  const std::vector<int> expected[] = {
      {mine[0]}, {mine[0]}, {mine[1]}, {mine[0], mine[1]}, {mine[0], mine[1]}, {mine[0], mine[1]}};
  for (size_t i = 0; i < threads.size(); ++i) {
    EXPECT_EQ(CoresOf(threads[i].tid), expected[i]) << threads[i].name;
  }
  EXPECT_EQ(placed, 3);
  done.count_down();
  running.clear();

  cpu_set_t all;
  CPU_ZERO(&all);
  for (int cpu : mine) CPU_SET(cpu, &all);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST(WorkerThreads, ASingleCoreLeavesEveryThreadAlone) {
  const std::vector<int> mine = CoresOf(0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(mine[0], &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  std::latch named(1), done(1);
  std::atomic<pid_t> tid{0};
  std::jthread worker([&] {
    pthread_setname_np(pthread_self(), "sdtest-0");
    tid = gettid();
    named.count_down();
    done.wait();
  });
  named.wait();
  const std::vector<int> before = CoresOf(tid);
  EXPECT_EQ(slap::desktop::SpreadWorkerThreads("sdtest-"), 0);
  EXPECT_EQ(CoresOf(tid), before);
  done.count_down();
  worker.join();

  cpu_set_t all;
  CPU_ZERO(&all);
  for (int cpu : mine) CPU_SET(cpu, &all);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
