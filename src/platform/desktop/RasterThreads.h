// The software rasteriser's worker threads, one to a core. Mesa's llvmpipe draws a frame on a
// few worker threads while the frame loop goes on or waits. Left to the scheduler, two of them
// sometimes share one core for a whole frame while another core idles (the idle core only takes
// work back at the next balancing tick, a few milliseconds later): on a two-core machine that
// frame takes half as long again. So each worker gets one core of the process's own set, in
// turn, and they never queue behind each other. With more than two cores the frame loop keeps a
// core to itself, so that it can go on with the next draws while the workers draw the last ones.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace slap::desktop {

class RasterThreads {
 public:
  // The threads of this process named `prefix` and a number ("llvmpipe-0", "llvmpipe-1"...).
  explicit RasterThreads(std::string prefix = "llvmpipe-") : prefix_(std::move(prefix)) {}

  // Finds the workers and gives worker N the N-th core of the cores the process may use (less
  // the calling thread's own when there are more than two), wrapping round when there are more
  // workers than cores. Returns how many it placed: 0 with a single core or no such thread (a
  // hardware driver). Linux only; elsewhere 0.
  int Spread();
  // Once a frame, on the frame loop: when the scheduler has moved the calling thread onto a
  // worker's core, the workers move off it again. Does nothing unless Spread placed workers.
  void KeepOffCaller();
  // Whether the calling thread has a core to itself (Spread placed workers on more than two).
  bool callerHasCore() const { return callerCore_ >= 0; }
  // How many cores the process may run on (at least 1); Spread leaves the caller a core of its
  // own when there are more than two.
  static int CoresAllowed();

 private:
  int Place();  // how many workers it placed
  std::string prefix_;
  std::vector<int> cores_;      // the process's cores
  std::vector<pid_t> workers_;  // by worker number
  int callerCore_ = -1;         // the core left to the calling thread, or -1
};

}  // namespace slap::desktop
