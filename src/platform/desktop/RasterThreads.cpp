/*
 * Pins the matching worker threads to cores with Linux's affinity calls. Spread gathers the
 * allowed cores and the thread ids listed under /proc, then hands over to Place. KeepOffCaller
 * runs Place again when the calling thread shows up on a different core, working from the lists
 * the last Spread left behind, so Spread has to come first.
 */
#include "platform/desktop/RasterThreads.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>

#ifdef __linux__
#include <dirent.h>
#include <sched.h>

#include <fstream>
#endif

namespace slap::desktop {

int RasterThreads::Spread() {
  cores_.clear();
  workers_.clear();
  callerCore_ = -1;
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cores_.push_back(cpu);
  }
  if (cores_.size() < 2) return 0;

  // (worker number, thread id) of every matching thread.
  std::vector<std::pair<int, pid_t>> found;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  while (const dirent* entry = readdir(tasks)) {
    const std::string id = entry->d_name;
    pid_t tid = 0;
    // Skips entries that are not thread ids, such as "." and "..".
    if (std::from_chars(id.data(), id.data() + id.size(), tid).ec != std::errc{}) continue;
    std::ifstream comm("/proc/self/task/" + id + "/comm");
    std::string name;
    // A thread can end between the listing and this read; its name then cannot be read and it is
    // passed over.
    if (!std::getline(comm, name) || name.compare(0, prefix_.size(), prefix_) != 0) continue;
    int number = -1;
    const char* end = name.data() + name.size();
    const auto [last, ec] = std::from_chars(name.data() + prefix_.size(), end, number);
    if (ec != std::errc{} || last != end || number < 0) continue;
    found.emplace_back(number, tid);
  }
  closedir(tasks);
  // Directory order is not worker order; sorting by number puts worker 2 before worker 10.
  std::sort(found.begin(), found.end());
  for (const auto& worker : found) workers_.push_back(worker.second);
  if (workers_.empty()) return 0;
  // With just two cores this stays -1, so both serve the workers and KeepOffCaller returns at
  // once.
  if (cores_.size() > 2) callerCore_ = sched_getcpu();
  return Place();
#else
  return 0;
#endif
}

int RasterThreads::CoresAllowed() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

void RasterThreads::KeepOffCaller() {
#ifdef __linux__
  if (callerCore_ < 0) return;
  const int now = sched_getcpu();
  if (now == callerCore_ || now < 0) return;
  callerCore_ = now;
  Place();
#endif
}

int RasterThreads::Place() {
  int placed = 0;
#ifdef __linux__
  // The cores in turn, leaving out the caller's; no allocation, as this runs on the frame loop.
  const auto mine = std::find(cores_.begin(), cores_.end(), callerCore_);
  const size_t skip = static_cast<size_t>(mine - cores_.begin());  // cores_.size() if none
  const size_t count = cores_.size() - (mine != cores_.end() ? 1 : 0);
  for (size_t n = 0; n < workers_.size(); ++n) {
    size_t k = n % count;
    // Steps over the caller's core: with cores 0 to 3 and the caller on 1, workers 0 to 3 get
    // cores 0, 2, 3 and 0.
    if (k >= skip) ++k;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cores_[k], &one);
    // A worker that has gone (the driver shut down) is skipped.
    if (sched_setaffinity(workers_[n], sizeof one, &one) == 0) ++placed;
  }
#endif
  return placed;
}

}  // namespace slap::desktop
