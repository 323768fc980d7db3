// A run without a window: 1/60 s of game time per frame, as fast as the machine goes, driven by
// an input script or the autoplay bot; the log and a scene dump tell what happened.
#pragma once

#include "app/CommandLine.h"

namespace slap::app {

// Exit code: 0 after a run, 2 when something asked for cannot be done (bad script, unknown
// scene, an unwritable log or dump file).
int RunHeadless(const RunOptions& options);

}  // namespace slap::app
