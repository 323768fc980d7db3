/*
 * Turns the arguments into the option structs of a run, a save edit, a simulation or a merge of
 * reports. It returns -1 when the command line is accepted, else an exit code, with 2 for input
 * that is refused. The parser library fills most fields directly, while numbers that need a strict
 * check are taken as text and converted after the parse. The seed is settled before the ad and
 * simulation options, because both copy it.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cstdio>

#include "core/Log.h"

namespace slap::app {

namespace {

// Digits only, in the range of T: the parser's own conversion turns "-1" and numbers past the
// range into some other number without a word.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  // An empty text holds no wrong character, so it needs its own test.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Twenty nines overflow a 64-bit number and are refused here, while "007" passes as 7.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// `run` refers into `out`, so some of its fields may already be changed when an error code is
// returned. The prefs, merge and simulate members are set just for the subcommand that was given.
int ParseCommandLine(int argc, char** argv, CommandLine& out,
                     const std::function<void(CLI::App&)>& moreFlags) {
  CLI::App app{"slapduel - a turn-based slap duel"};
  app.set_version_flag("--version", std::string("slapduel ") + SLAPDUEL_VERSION);
  RunOptions& run = out.run;
  std::string saveDir;
  // Optional, to tell an option that was not given, which leaves the default in place, from one
  // given with a bad or empty value.
  std::optional<std::string> seed, frames;
  app.add_flag("--headless", run.headless,
               "Run without a window, 1/60 s per frame, as fast as possible");
  app.add_option("--scene", run.scene, "Scene to start in (default: build index 0)");
  app.add_option("--seed", seed, "Seed of the random source (same seed, same match)");
  app.add_option("--save-dir", saveDir, "Folder of the save (default: $XDG_DATA_HOME/slapduel)");
  app.add_option("--frames", frames,
                 "Frames to run (default 600; long enough for the script; up to 10 minutes with "
                 "--autoplay)");
  app.add_option("--script", run.script,
                 "Input script: one action a line, '<seconds> <verb> [args]' (verbs: down X Y, up "
                 "X Y, tap [X Y], click NAME, key R|space|escape, quit)");
  app.add_option("--dump-scene", run.dumpScene, "Write the scene as JSON to FILE at exit");
  app.add_option("--log", run.logFile, "Write every log line to FILE");
  app.add_flag("--autoplay", run.autoplay, "Let a bot play the match through real input");
  app.add_option("--matches", run.matches,
                 "With --autoplay: play on, match after match, until N results were banked")
      ->check(CLI::PositiveNumber);
  std::optional<std::string> adFill, adUser;
  app.add_flag("--offline", run.ads.offline, "The device reports no network");
  app.add_option("--ad-fill", adFill, "Fill rate of every simulated ad network, 0..1");
  app.add_option("--ad-user", adUser, "What the simulated viewer does: watch|skip|close|random");
  app.add_flag("--ad-faults", run.ads.faults,
               "Duplicate, late, missing and reordered ad network reports, rewards reported after "
               "the next show began, adverts that expire or fail to show");
  app.add_flag("--ad-unlocked", run.ads.unlocked,
               "Ad network reports arrive at their own times, not in step with the frames (the run "
               "is no longer reproducible)");
  // Extra flags have to be registered before the parse, or they would be refused as unknown; an
  // empty function is skipped.
  if (moreFlags) moreFlags(app);

  PrefsCommand prefs;
  CLI::App* prefsCmd = app.add_subcommand("prefs", "Show or edit the save");
  // Exactly one verb is needed: "prefs" alone is a parse error.
  prefsCmd->require_subcommand(1);
  // Options that prefs does not know go up to the main parser, so --save-dir may also follow the
  // subcommand.
  prefsCmd->fallthrough();
  CLI::App* list = prefsCmd->add_subcommand("list", "Every key and its value");
  CLI::App* get = prefsCmd->add_subcommand("get", "The value of one key");
  // `get` and `set` can share prefs.key because one verb at most is accepted.
  get->add_option("KEY", prefs.key, "One of the game's twelve keys")->required();
  CLI::App* set = prefsCmd->add_subcommand("set", "Set one key");
  set->add_option("KEY", prefs.key, "One of the game's twelve keys")->required();
  set->add_option("VALUE", prefs.value, "A whole number in the int32 range")->required();
  CLI::App* reset = prefsCmd->add_subcommand("reset", "Set every key of the game back to 0");
  for (CLI::App* sub : {list, get, set, reset}) sub->fallthrough();

  // The seed and the ad options are the run's own (given before or after "simulate").
  SimulateOptions sim;
  // Kept as text, where empty means not given: merging needs no match count, so the option cannot
  // be marked as required.
  std::string simMatches, simShard;
  std::optional<std::string> simPolicy;
  CLI::App* simCmd = app.add_subcommand(
      "simulate", "Play many autoplayed matches on every core and report the balance by level");
  // Lets --seed and the ad options stand after "simulate" and still fill the run's own fields.
  simCmd->fallthrough();
  simCmd->add_option("--matches", simMatches, "How many matches (needed unless merging)");
  simCmd->add_option("--threads", sim.threads, "Engines on as many threads (default: every core)")
      ->check(CLI::Range(1, 4096));
  simCmd
      ->add_option("--career", sim.career,
                   "Matches per career; each career starts from a fresh save (default 100)")
      ->check(CLI::Range(1, 1000000));
  simCmd->add_option("--policy", simPolicy,
                     "What the bot does: all, or a list of no-boosters, no-doublings, "
                     "no-reward-slaps");
  simCmd->add_option("--shard", simShard, "Play only slice K of M of the run: K/M");
  simCmd->add_option("--json", sim.json, "Write the report as JSON to FILE");
  simCmd->add_option("--svg", sim.svg, "Write a chart of win rate and coins by level to FILE");
  // The leading "!" makes the flag store false when it is given.
  simCmd->add_flag("!--no-progress", sim.progress, "No progress bar");
  SimulateMergeOptions merge;
  CLI::App* mergeCmd =
      simCmd->add_subcommand("merge", "Merge the JSON reports of the shards of one run");
  mergeCmd->add_option("FILE", merge.files, "Shard reports")->required();
  mergeCmd->add_option("--json", merge.json, "Write the merged report as JSON to FILE");
  mergeCmd->add_option("--svg", merge.svg, "Write its chart to FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Help and version requests arrive as this exception. Its type derives from ParseError, so it
    // has to be caught first, or they would end with code 2.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    // The library prints the message; its own error codes are replaced by the 2 used for the other
    // refusals.
    return 2;
  }
  run.saveDir = saveDir;
  if (seed && !ParseWhole(*seed, run.seed)) {
    std::fprintf(stderr, "slapduel: --seed: expected a whole number from 0 to %llu, got \"%s\"\n",
                 static_cast<unsigned long long>(UINT64_MAX), Log::Printable(*seed).c_str());
    return 2;
  }
  if (frames) {
    long count = 0;
    // Digits alone cannot be negative, so the second test is there for 0.
    if (!ParseWhole(*frames, count) || count <= 0) {
      std::fprintf(stderr,
                   "slapduel: --frames: expected a whole number from 1 to %ld, got \"%s\"\n",
                   LONG_MAX, Log::Printable(*frames).c_str());
      return 2;
    }
    run.frames = count;
  }
  std::string adError;
  if (adFill) {
    double fill = 0;
    // The ad parsers put their message in adError, and the value is stored after it has passed.
    if (!adsim::ParseAdFill(*adFill, fill, adError)) {
      std::fprintf(stderr, "slapduel: %s\n", adError.c_str());
      return 2;
    }
    run.ads.fill = fill;
  }
  if (adUser) {
    adsim::UserPolicy user{};
    if (!adsim::ParseAdUser(*adUser, user, adError)) {
      std::fprintf(stderr, "slapduel: %s\n", adError.c_str());
      return 2;
    }
    run.ads.user = user;
  }
  // Has to follow the seed check above, so that one --seed drives the adverts as well.
  run.ads.seed = run.seed;
  if (prefsCmd->parsed()) {
    prefs.saveDir = saveDir;
    // One of the four is set, since the parser insisted on a verb.
    if (list->parsed()) prefs.verb = PrefsCommand::Verb::List;
    if (get->parsed()) prefs.verb = PrefsCommand::Verb::Get;
    if (set->parsed()) prefs.verb = PrefsCommand::Verb::Set;
    if (reset->parsed()) prefs.verb = PrefsCommand::Verb::Reset;
    out.prefs = prefs;
  }
  // Tested before simCmd, which counts as parsed too when "simulate merge" was given.
  if (mergeCmd->parsed()) {
    out.merge = merge;
  } else if (simCmd->parsed()) {
    std::string error;
    AutoplayPolicy policy;
    // A missing --matches is an empty text, which ParseWhole refuses, so it is reported here as
    // well.
    bool ok = ParseWhole(simMatches, sim.matches) && sim.matches > 0;
    if (!ok) {
      error = "--matches: expected a whole number from 1 to " + std::to_string(UINT64_MAX) +
              ", got \"" + Log::Printable(simMatches) + "\"";
    }
    // Each check runs only while the earlier ones passed, so `error` keeps the first problem
    // found. The parsed policy serves just as a check; the text itself is handed on below.
    if (ok && simPolicy) ok = ParsePolicy(*simPolicy, policy, error);
    if (ok && !simShard.empty()) ok = ParseShard(simShard, sim.shard, sim.shardCount, error);
    if (!ok) {
      std::fprintf(stderr, "slapduel simulate: %s\n", error.c_str());
      return 2;
    }
    if (simPolicy) sim.policy = *simPolicy;
    // Copied after the run's options are complete, so the simulation gets the checked seed, fill
    // rate and viewer.
    sim.seed = run.seed;
    sim.ads = run.ads;
    out.simulate = sim;
    // Returns before the checks below, which concern the options of a single run.
    return -1;
  }
  if (run.autoplay && !run.script.empty()) {
    std::fputs("slapduel: --autoplay and --script cannot be used together\n", stderr);
    return 2;
  }
  // Without the bot nothing would bank results, so a match count alone is refused rather than
  // ignored.
  if (run.matches && !run.autoplay) {
    std::fputs("slapduel: --matches needs --autoplay\n", stderr);
    return 2;
  }
  return -1;
}

}  // namespace slap::app
