#include "ads/AdNetworks.h"

#include <string>

#include "core/Engine.h"
#include "core/Object.h"

namespace slap {

namespace {

template <class S>
S& Wired(S* sdk, const char* network) {
  if (!sdk) RaiseMissing(std::string("the ") + network + " SDK (no ad networks are wired in)");
  return *sdk;
}

}  // namespace

void SetAdNetworks(Engine& engine, const AdNetworks& networks) {
  engine.ClassState<AdNetworks>() = networks;
}

const AdNetworks& AdNetworksOf(Engine& engine) {
  return engine.ClassState<AdNetworks>();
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
