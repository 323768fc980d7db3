/*
 * Builds a game from the run options, steps it at a fixed rate and turns the outcome into an exit
 * code. RunHeadless strings the stages together: PrepareRun returns a PreparedRun that owns the
 * engine, its input and the log file, the loop steps that engine, and FinishRun writes what is
 * left to write. A null PreparedRun means nothing was stepped, and its code goes straight back to
 * the caller.
 */
#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/SceneDump.h"
#include "app/Script.h"
#include "core/Engine.h"
#include "core/Prefs.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"

namespace slap::app {

namespace {

constexpr double kFrameDelta = 1.0 / 60.0;
// Ten seconds of game time, at 60 frames a second.
constexpr long kDefaultFrames = 600;
// Ten minutes a match: a bot match ends long before.
constexpr long kAutoplayFrames = 60L * 60 * 10;

}  // namespace

// PrepareRun creates at most one of the two, so the order decides nothing there. Null when neither
// drives the run; the run keeps ownership.
InputBackend* PreparedRun::input() const {
  if (player) return player.get();
  return bot.get();
}

// With neither a script nor a bot this stays false, and only the frame count ends a headless run.
bool PreparedRun::finished() const {
  return (player && player->quitRequested()) || (bot && bot->finished());
}

std::unique_ptr<PreparedRun> PrepareRun(const RunOptions& options, int& code) {
  code = 0;
  // The script is checked whole before anything runs.
  Script script;
  if (!options.script.empty()) {
    std::string text, error;
    if (!ReadScriptFile(options.script, text, error)) {
      std::fprintf(stderr, "slapduel: cannot read the script %s (%s)\n",
                   Log::Printable(options.script).c_str(), error.c_str());
      code = 2;
      return nullptr;
    }
    script = ParseScript(text);
    if (script.error) {
      std::fprintf(stderr, "slapduel: %s:%d: %s\n", Log::Printable(options.script).c_str(),
                   script.error->line, script.error->message.c_str());
      code = 2;
      return nullptr;
    }
  }
  const std::filesystem::path saveFolder =
      options.saveDir.empty() ? DefaultSaveFolder() : std::filesystem::path(options.saveDir);
  if (saveFolder.empty()) {
    std::fprintf(stderr, "slapduel: %s\n", kNoSaveFolderMessage);
    code = 2;
    return nullptr;
  }

  auto run = std::make_unique<PreparedRun>();
  run->engine = std::make_unique<Engine>(EngineOptions{options.seed});
  Engine& engine = *run->engine;
  engine.log().AddSink(std::make_shared<StreamSink>(stdout));
  if (!options.logFile.empty()) {
    run->logFile = std::make_shared<FileSink>(options.logFile);
    if (!run->logFile->ok()) {
      std::fprintf(stderr, "slapduel: cannot write the log to %s (%s)\n",
                   Log::Printable(options.logFile).c_str(), std::strerror(run->logFile->error()));
      code = 2;
      return nullptr;
    }
    engine.log().AddSink(run->logFile);
  }
  engine.prefs().Open(saveFolder);
  // The game's ad controllers talk to the simulated networks.
  adsim::AdSim::Install(engine);
  adsim::ApplyAdOptions(engine, options.ads);
  RegisterScenes(engine);
  // Asked for after RegisterScenes, because the default is the name of the scene at index 0.
  const std::string scene = options.scene.value_or(engine.SceneName(0));
  if (engine.SceneIndex(scene) < 0) {
    std::fprintf(stderr, "slapduel: no scene called \"%s\"\n", Log::Printable(scene).c_str());
    code = 2;
    return nullptr;
  }

  // A script with actions wins over --autoplay. One holding only comments has none, so the bot may
  // still take over.
  if (!script.actions.empty()) {
    run->player = std::make_unique<ScriptPlayer>(engine, script.actions);
    engine.SetInputBackend(run->player.get());
  } else if (options.autoplay) {
    run->bot = std::make_unique<AutoplayBot>(engine, options.seed, options.matches.value_or(0));
    engine.SetInputBackend(run->bot.get());
  }

  // An explicit --frames beats the estimates. Otherwise three autoplay matches get 3 * 36000 =
  // 108000 frames, and a script ending at 12.5 s gets 750 + 60 = 810; one ending at 3 s keeps the
  // 600.
  run->frames = kDefaultFrames;
  run->framesGiven = options.frames.has_value();
  if (options.frames) {
    run->frames = *options.frames;
  } else if (options.autoplay) {
    run->frames = kAutoplayFrames * std::max(1, options.matches.value_or(1));
  } else if (run->player) {
    run->frames = std::max(run->frames, static_cast<long>(std::ceil(script.lastTime() * 60)) + 60);
  }

  // Last, so that the first scene loads with its save, ads and input already in place.
  engine.LoadSceneNow(scene);
  return run;
}

int FinishRun(PreparedRun& run, const RunOptions& options) {
  Engine& engine = *run.engine;
  // The run owns the backend and destroys it before the engine, so the engine must not keep the
  // pointer.
  engine.SetInputBackend(nullptr);
  int code = 0;
  if (!options.dumpScene.empty() && !WriteSceneDump(engine, options.dumpScene)) code = 2;
  if (run.logFile && run.logFile->error() != 0) {
    std::fprintf(stderr, "slapduel: could not write the log to %s (%s)\n",
                 Log::Printable(options.logFile).c_str(), std::strerror(run.logFile->error()));
    code = 2;
  }
  // Progress that never reached the disk is lost when the game exits: say so in the status,
  // so a script or a launcher can tell (the log has said why).
  if (!engine.prefs().Flush(std::chrono::seconds(2)) && !engine.prefs().allSaved() && code == 0) {
    // A failed dump or log keeps its 2. The flush comes first in the condition, so it is tried in
    // that case too.
    code = kExitNotSaved;
  }
  return code;
}

int RunHeadless(const RunOptions& options) {
  int code = 0;
  const std::unique_ptr<PreparedRun> run = PrepareRun(options, code);
  if (!run) return code;
  for (long i = 0; i < run->frames; ++i) {
    run->engine->Step(kFrameDelta);
    // Checked after the step, so the frame that reaches the end is played in full.
    if (run->finished()) break;
  }
  return FinishRun(*run, options);
}

}  // namespace slap::app
