// The software rasteriser's worker threads, one to a core. Mesa's llvmpipe draws a frame on a
// few worker threads while the frame loop waits. Left to the scheduler, two of them sometimes
// share one core for a whole frame while another core idles (the idle core only takes work back
// at the next balancing tick, a few milliseconds later): on a two-core machine that frame takes
// half as long again. Each worker gets one core of the process's own set, in turn, so they never
// queue behind each other; the frame loop's thread stays free to run anywhere.
#pragma once

#include <string_view>

namespace slap::desktop {

// Gives every thread of this process whose name starts with `prefix` and a number ("llvmpipe-0",
// "llvmpipe-1"...) one core of the cores the process may use: worker N the N-th core, wrapping
// round when there are more workers than cores. Returns how many threads it placed; 0 when the
// process has a single core or no such thread (a hardware driver). Linux only; elsewhere 0.
int SpreadWorkerThreads(std::string_view prefix = "llvmpipe-");

}  // namespace slap::desktop
