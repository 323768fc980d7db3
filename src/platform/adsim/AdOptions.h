// The command-line options of the simulated ad networks and their checks. The app reads the
// texts, these functions judge them (an error text for a bad value) and apply them to an engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/adsim/AdSim.h"

namespace slap {
class Engine;
}

namespace slap::adsim {

struct AdOptions {
  bool offline = false;            // --offline: the device reports no network
  std::optional<double> fill;      // --ad-fill P: fill rate of every network, 0..1
  std::optional<UserPolicy> user;  // --ad-user watch|skip|close|random
  bool faults = false;             // --ad-faults: every fault switch at a moderate rate
  bool unlocked = false;           // --ad-unlocked: reports at the report thread's own times
  std::optional<uint64_t> seed;    // the run's --seed, for the networks' own random source
};

// Each returns false and sets `error` to a message naming the option when the text is bad.
bool ParseAdFill(std::string_view text, double& fill, std::string& error);
bool ParseAdUser(std::string_view text, UserPolicy& user, std::string& error);

// Reads the ad options out of command-line words ("--ad-fill 0.5" or "--ad-fill=0.5"), leaving
// every other word in `rest` for the app's own parser. False with `error` on a bad or missing
// value.
bool ParseAdOptions(const std::vector<std::string>& args, AdOptions& options, std::string& error,
                    std::vector<std::string>* rest = nullptr);

// The most a report waits on the report thread in an unlocked run: a few headless frames at
// full speed.
inline constexpr int kUnlockedReportDelayMicros = 250;

void ApplyAdOptions(Engine& engine, const AdOptions& options);

}  // namespace slap::adsim
