/*
 * Turns command line words into ad simulation settings and applies them to an engine.
 * ParseAdOptions walks the words and passes values to ParseAdFill and ParseAdUser; ApplyAdOptions
 * later writes the settings that are present. Parsing stops at the first bad word with a message
 * in error, and options read before it stay set.
 */
#include "platform/adsim/AdOptions.h"

#include <cmath>

#include "core/Engine.h"
#include "core/ParseNumber.h"

namespace slap::adsim {

bool ParseAdFill(std::string_view text, double& fill, std::string& error) {
  const std::optional<double> parsed = ParseDouble(text);
  const double value = parsed.value_or(-1);
  // NaN passes both range comparisons, so isfinite has to reject it. fill is left untouched on
  // failure.
  if (!parsed || !std::isfinite(value) || value < 0 || value > 1) {
    error = "--ad-fill: expected a fill rate from 0 to 1, got \"" + std::string(text) + "\"";
    return false;
  }
  fill = value;
  return true;
}

bool ParseAdUser(std::string_view text, UserPolicy& user, std::string& error) {
  static constexpr std::pair<std::string_view, UserPolicy> kNames[] = {
      {"watch", UserPolicy::Watch},
      {"skip", UserPolicy::Skip},
      {"close", UserPolicy::Close},
      {"random", UserPolicy::Random}};
  for (const auto& [name, policy] : kNames) {
    if (text == name) {
      user = policy;
      return true;
    }
  }
  error = "--ad-user: expected watch, skip, close or random, got \"" + std::string(text) + "\"";
  return false;
}

bool ParseAdOptions(const std::vector<std::string>& args, AdOptions& options, std::string& error,
                    std::vector<std::string>* rest) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    std::string_view name = word;
    std::optional<std::string> inlineValue;
    // Splits at the first '=': "--ad-user=skip" gives the name "--ad-user" and the value "skip".
    if (const size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = std::string_view(word).substr(0, eq);
      inlineValue = word.substr(eq + 1);
    }
    const auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = std::string(name) + ": a value is missing";
        return false;
      }
      // Moves the loop's own index, so the value is not read as an option afterwards. The next
      // word is taken even if it starts with "--".
      out = args[++i];
      return true;
    };
    const auto flag = [&](bool& out) {
      if (inlineValue) {
        // "--offline=1" is an error; a switch is turned on by its name alone.
        error = std::string(name) + ": takes no value";
        return false;
      }
      out = true;
      return true;
    };
    std::string text;
    if (name == "--offline") {
      if (!flag(options.offline)) return false;
    } else if (name == "--ad-faults") {
      if (!flag(options.faults)) return false;
    } else if (name == "--ad-unlocked") {
      if (!flag(options.unlocked)) return false;
    } else if (name == "--ad-fill") {
      // Parsed into a local, so a bad value leaves options.fill as it was.
      double fill = 0;
      if (!value(text) || !ParseAdFill(text, fill, error)) return false;
      options.fill = fill;
    } else if (name == "--ad-user") {
      UserPolicy user = UserPolicy::Watch;
      if (!value(text) || !ParseAdUser(text, user, error)) return false;
      options.user = user;
    } else if (rest) {
      // Unknown words are handed on whole, with any "=value" part. Without rest they are skipped
      // and parsing still succeeds.
      rest->push_back(word);
    }
  }
  return true;
}

void ApplyAdOptions(Engine& engine, const AdOptions& options) {
  if (options.offline) engine.device().SetReachabilityOverride(Reachability::NotReachable);
  AdSim& sim = AdSim::Of(engine);
  if (options.seed) sim.Seed(*options.seed);
  if (options.user) sim.SetUserPolicy(*options.user);
  if (options.unlocked) sim.SetUnlocked(kUnlockedReportDelayMicros);
  sim.ForEachConfig([&](NetworkConfig& c) {
    // Tests presence, not value, so a fill of 0 is applied too; when unset, the config keeps its
    // own rate.
    if (options.fill) c.fillRate = *options.fill;
    if (options.faults) c.faults = FaultSwitches::Moderate();
  });
}

}  // namespace slap::adsim
