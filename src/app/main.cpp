// slapduel: command line, headless runs and (later) the window.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Prefs.h"
#include "platform/desktop/Window.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kHeadlessDelta = 1.0 / 60.0;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"slapduel - a turn-based slap duel"};
  app.set_version_flag("--version", std::string("slapduel ") + SLAPDUEL_VERSION);
  bool headless = false;
  long frames = 600;
  uint64_t seed = 1;
  std::string saveDir;
  app.add_flag("--headless", headless, "Run without a window, as fast as possible");
  app.add_option("--frames", frames, "Number of frames to run (headless)")
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "Seed of the random source");
  app.add_option("--save-dir", saveDir, "Folder of the save file");
  slap::WindowOptions window;
  slap::AddWindowFlags(app, window);
  CLI11_PARSE(app, argc, argv);

  slap::Engine engine(slap::EngineOptions{seed});
  engine.log().AddSink(std::make_shared<slap::StreamSink>(stdout));
  const std::filesystem::path folder =
      saveDir.empty() ? slap::DefaultSaveFolder() : std::filesystem::path(saveDir);
  engine.prefs().Open(folder);

  slap::RegisterScenes(engine);
  engine.LoadSceneNow(engine.SceneName(0));
  if (!headless) {
    if (app.count("--frames")) window.frames = frames;
    const int status = slap::RunWindow(engine, window);
    engine.prefs().Flush(std::chrono::seconds(2));
    return status;
  }
  for (long i = 0; i < frames; ++i) engine.Step(kHeadlessDelta);
  engine.prefs().Flush(std::chrono::seconds(2));
  return 0;
}
