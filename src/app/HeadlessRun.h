// A run without a window: 1/60 s of game time per frame, as fast as the machine goes, driven by
// an input script or the autoplay bot; the log and a scene dump tell what happened. The window
// runs the same prepared game in its own frame loop.
#pragma once

#include <memory>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Script.h"
#include "core/Engine.h"

namespace slap::app {

// Exit status of a run that played but could not save all of its progress.
inline constexpr int kExitNotSaved = 1;

// Everything a run sets up before its first frame, the same for the window and headless: the
// engine with its log, save, ad options and scenes, the first scene loaded, and the script player
// or the bot as the engine's input.
struct PreparedRun {
  std::unique_ptr<Engine> engine;  // first: the input below refers to it
  std::unique_ptr<ScriptPlayer> player;
  std::unique_ptr<AutoplayBot> bot;
  std::shared_ptr<FileSink> logFile;  // --log
  long frames = 0;                    // how many frames a headless run goes for
  bool framesGiven = false;           // --frames was on the command line
  InputBackend* input() const;
  // The script reached its quit, or the bot is done: the run ends after this frame.
  bool finished() const;
};

// Null, with the exit code in `code` (2) and the reason on stderr, when something asked for
// cannot be done (bad script, unknown scene, unwritable log).
std::unique_ptr<PreparedRun> PrepareRun(const RunOptions& options, int& code);

// After the last frame: the scene dump, and the save flushed. Returns the exit code: 2 when the
// dump or the log could not be written, kExitNotSaved when progress could not be saved.
int FinishRun(PreparedRun& run, const RunOptions& options);

// Exit code: 0 after a run, 2 when something asked for cannot be done (bad script, unknown
// scene, no save folder, an unwritable log or dump file), kExitNotSaved as above.
int RunHeadless(const RunOptions& options);

}  // namespace slap::app
