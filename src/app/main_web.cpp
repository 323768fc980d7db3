// slapduel in the browser: the page's address becomes the command line (see
// src/platform/web/shell.js), then the same prepared run as in the window, stepped by the page.
#include <emscripten.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/AdOverlay.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "core/Prefs.h"
#include "platform/adsim/AdSim.h"
#include "platform/web/Page.h"

namespace {

// Where the page keeps the save: a folder of the browser's storage (IndexedDB), mounted by the
// page before the game starts.
constexpr const char* kPageSaveFolder = "/save";

std::unique_ptr<slap::app::PreparedRun> gRun;
std::unique_ptr<slap::app::AdOverlay> gAdverts;
slap::app::RunOptions gOptions;
std::string gPrefsText;

}  // namespace

// For the page and its tests: the save's keys and values, one "KEY VALUE" a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slapduel_prefs() {
  gPrefsText.clear();
  if (gRun) {
    for (const auto& [key, value] : gRun->engine->prefs().Entries()) {
      gPrefsText += key + " " + std::to_string(value) + "\n";
    }
  }
  return gPrefsText.c_str();
}

int main(int argc, char** argv) {
  slap::app::CommandLine cl;
  slap::PageOptions page;
  if (const int code = slap::app::ParseCommandLine(
          argc, argv, cl, [&page](CLI::App& app) { slap::AddPageFlags(app, page); });
      code >= 0) {
    return code;
  }
  if (cl.prefs) {
    std::fputs("slapduel: the page has no prefs tool\n", stderr);
    return 2;
  }
  gOptions = cl.run;
  if (gOptions.saveDir.empty()) gOptions.saveDir = kPageSaveFolder;
  int code = 0;
  gRun = slap::app::PrepareRun(gOptions, code);
  if (!gRun) return code;
  slap::Engine& engine = *gRun->engine;
  if (!gOptions.ads.offline) {
    engine.device().SetReachabilityOverride(slap::BrowserOnline()
                                                ? slap::Reachability::ReachableViaLocalAreaNetwork
                                                : slap::Reachability::NotReachable);
  }
  // PRIVACY POLICY opens the policy in a new tab.
  engine.device().SetLaunchesBrowser(true);
  engine.device().SetBrowserOpener(slap::OpenInNewTab);
  if (!gOptions.ads.user && !gRun->input()) {
    slap::adsim::AdSim::Of(engine).SetUserPolicy(slap::adsim::UserPolicy::Manual);
  }
  gAdverts = std::make_unique<slap::app::AdOverlay>(engine);
  if (gRun->framesGiven) page.frames = gRun->frames;
  page.script = gRun->input();
  page.finished = [] { return gRun->finished(); };
  page.overlay = gAdverts.get();
  page.onEnd = [] { return slap::app::FinishRun(*gRun, gOptions); };
  return slap::StartPage(engine, page) ? 0 : 1;
}
