// slapduel: the command line picks a run or an edit of the save.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/PrefsTool.h"

int main(int argc, char** argv) {
  slap::app::CommandLine cl;
  if (const int code = slap::app::ParseCommandLine(argc, argv, cl); code >= 0) return code;
  if (cl.prefs) return slap::app::RunPrefsTool(*cl.prefs);
  if (!cl.run.headless) {
    // Window mode starts here once the front end exists: open the window and run the frame loop
    // in it with the same options.
    std::puts("slapduel: the window is not built yet; running headless.");
  }
  return slap::app::RunHeadless(cl.run);
}
