// What the command line asks for: a run (in a window or headless) or an edit of the save.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/Simulate.h"
#include "platform/adsim/AdOptions.h"

namespace CLI {
class App;
}

namespace slap::app {

struct RunOptions {
  bool headless = false;
  std::optional<std::string> scene;  // default: build index 0
  uint64_t seed = 1;
  std::string saveDir;         // default: DefaultSaveFolder()
  std::optional<long> frames;  // default: see DefaultFrames()
  std::string script;          // input script file
  std::string dumpScene;       // JSON written at exit
  std::string logFile;         // every log line, as logged
  bool autoplay = false;
  // With --autoplay: stop after this many results were banked (default: at the first result
  // panel, without banking).
  std::optional<int> matches;
  adsim::AdOptions ads;  // --offline, --ad-fill, --ad-user, --ad-faults
};

struct PrefsCommand {
  enum class Verb { List, Get, Set, Reset } verb = Verb::List;
  std::string key;
  std::string value;  // as typed; checked by the prefs tool
  std::string saveDir;
};

struct CommandLine {
  RunOptions run;
  std::optional<PrefsCommand> prefs;
  std::optional<SimulateOptions> simulate;
  std::optional<SimulateMergeOptions> merge;
};

// Parses argv into `out`. Returns -1 to go on, or the exit code to leave with at once (0 after
// --help or --version, 2 for a command line that makes no sense, with the reason on stderr).
// `moreFlags` adds options that belong to someone else (the window's) to the same parser.
int ParseCommandLine(int argc, char** argv, CommandLine& out,
                     const std::function<void(CLI::App&)>& moreFlags = {});

}  // namespace slap::app
