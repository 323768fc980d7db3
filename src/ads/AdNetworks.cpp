/*
 * Keeps one set of ad network pointers per engine in an engine subsystem, and hands each
 * controller its SDK through a shared null check.
 */
#include "ads/AdNetworks.h"

#include <string>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/System.h"

namespace slap {

namespace {

// The wiring of one engine, kept as one of its subsystems (run at no phase) so that it cannot
// leak between engines.
struct AdNetworksSystem : EngineSystem {
  static constexpr uint8_t kPhases = 0;
  explicit AdNetworksSystem(Engine&) {}
  void Run(Phase) override {}
  AdNetworks networks;
};

// The SDK type is deduced from the pointer; `network` only fills in the fault's text. RaiseMissing
// must not return, because the next line dereferences the pointer.
template <class S>
S& Wired(S* sdk, const char* network) {
  if (!sdk) RaiseMissing(std::string("the ") + network + " SDK (no ad networks are wired in)");
  return *sdk;
}

}  // namespace

void SetAdNetworks(Engine& engine, const AdNetworks& networks) {
  // Overwrites the whole set without merging: a network left null in `networks` is no longer
  // wired, even if it was before.
  engine.System<AdNetworksSystem>().networks = networks;
}

const AdNetworks& AdNetworksOf(Engine& engine) {
  return engine.System<AdNetworksSystem>().networks;
}

sdk::admob::Sdk& AdmobSdk(Engine& engine) {
  return Wired(AdNetworksOf(engine).admob, "AdMob");
}

sdk::orvia::Sdk& OrviaSdk(Engine& engine) {
  return Wired(AdNetworksOf(engine).orvia, "Orvia");
}

sdk::chartboost::Sdk& ChartboostSdk(Engine& engine) {
  return Wired(AdNetworksOf(engine).chartboost, "Chartboost");
}

sdk::applovin::Sdk& ApplovinSdk(Engine& engine) {
  return Wired(AdNetworksOf(engine).applovin, "AppLovin");
}

sdk::audience::Sdk& AudienceNetworkSdk(Engine& engine) {
  return Wired(AdNetworksOf(engine).audience, "Audience Network");
}

}  // namespace slap
