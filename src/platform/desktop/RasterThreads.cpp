#include "platform/desktop/RasterThreads.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#include <sys/types.h>

#include <fstream>
#endif

namespace slap::desktop {

int SpreadWorkerThreads(std::string_view prefix) {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cores.push_back(cpu);
  }
  if (cores.size() < 2) return 0;

  // (worker number, thread id) of every matching thread.
  std::vector<std::pair<int, pid_t>> workers;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  while (const dirent* entry = readdir(tasks)) {
    const std::string_view id = entry->d_name;
    pid_t tid = 0;
    if (std::from_chars(id.data(), id.data() + id.size(), tid).ec != std::errc{}) continue;
    std::ifstream comm("/proc/self/task/" + std::string(id) + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name.compare(0, prefix.size(), prefix) != 0) continue;
    int number = -1;
    const char* digits = name.data() + prefix.size();
    const auto [end, ec] = std::from_chars(digits, name.data() + name.size(), number);
    if (ec != std::errc{} || end != name.data() + name.size() || number < 0) continue;
    workers.emplace_back(number, tid);
  }
  closedir(tasks);
  std::sort(workers.begin(), workers.end());

  int placed = 0;
  for (const auto& [number, tid] : workers) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cores[static_cast<size_t>(number) % cores.size()], &one);
    if (sched_setaffinity(tid, sizeof one, &one) == 0) ++placed;
  }
  return placed;
#else
  (void)prefix;
  return 0;
#endif
}

}  // namespace slap::desktop
