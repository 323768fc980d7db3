// slapduel: the command line picks a run (in a window, or headless) or an edit of the save.
#include <CLI/CLI.hpp>

#include "app/AdOverlay.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/PrefsTool.h"
#include "platform/adsim/AdSim.h"
#include "platform/desktop/Window.h"

namespace {

// The same prepared run as headless, stepped on real time in the window's frame loop; the
// script or the bot, when asked for, plays through the window.
int RunInWindow(const slap::app::RunOptions& options, slap::WindowOptions window) {
  if (const int status = slap::OpenDisplay(); status != 0) return status;
  int code = 0;
  const std::unique_ptr<slap::app::PreparedRun> run = slap::app::PrepareRun(options, code);
  if (!run) return code;
  if (run->framesGiven) window.frames = run->frames;
  window.script = run->input();
  window.finished = [&run] { return run->finished(); };
  // The player watches the simulated adverts and closes them, unless told otherwise or unless a
  // script or the bot plays (they leave adverts to the simulated viewer).
  if (!options.ads.user && !run->input()) {
    slap::adsim::AdSim::Of(*run->engine).SetUserPolicy(slap::adsim::UserPolicy::Manual);
  }
  slap::app::AdOverlay adverts(*run->engine);
  window.overlay = &adverts;
  const int status = slap::RunWindow(*run->engine, window);
  const int finish = slap::app::FinishRun(*run, options);
  return status != 0 ? status : finish;
}

}  // namespace

int main(int argc, char** argv) {
  slap::app::CommandLine cl;
  slap::WindowOptions window;
  if (const int code = slap::app::ParseCommandLine(
          argc, argv, cl, [&window](CLI::App& app) { slap::AddWindowFlags(app, window); });
      code >= 0) {
    return code;
  }
  if (cl.prefs) return slap::app::RunPrefsTool(*cl.prefs);
  if (cl.merge) return slap::app::RunSimulateMerge(*cl.merge);
  if (cl.simulate) return slap::app::RunSimulate(*cl.simulate);
  if (!cl.run.headless) return RunInWindow(cl.run, window);
  return slap::app::RunHeadless(cl.run);
}
