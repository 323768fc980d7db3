// The SDKs of the five ad networks that one engine's controllers talk to. The platform supplies
// them and the app wires them in (the simulated networks, a real SDK's wrapper, or a test's
// scripted fakes); the controllers reach them only through these interfaces.
#pragma once

#include "ads/sdk/AdmobSdk.h"
#include "ads/sdk/ApplovinSdk.h"
#include "ads/sdk/AudienceNetworkSdk.h"
#include "ads/sdk/ChartboostSdk.h"
#include "ads/sdk/OrviaSdk.h"

namespace slap {

class Engine;

struct AdNetworks {
  sdk::admob::Sdk* admob = nullptr;
  sdk::orvia::Sdk* orvia = nullptr;
  sdk::chartboost::Sdk* chartboost = nullptr;
  sdk::applovin::Sdk* applovin = nullptr;
  sdk::audience::Sdk* audience = nullptr;
};

// Wires `networks` into `engine`, replacing what was wired before. The SDKs must outlive the
// engine's ad controllers.
void SetAdNetworks(Engine& engine, const AdNetworks& networks);
const AdNetworks& AdNetworksOf(Engine& engine);

// The engine's SDK of one network. A network that nothing wired in raises the missing-object
// fault: the controller's operation stops and the log names the network.
sdk::admob::Sdk& AdmobSdk(Engine& engine);
sdk::orvia::Sdk& OrviaSdk(Engine& engine);
sdk::chartboost::Sdk& ChartboostSdk(Engine& engine);
sdk::applovin::Sdk& ApplovinSdk(Engine& engine);
sdk::audience::Sdk& AudienceNetworkSdk(Engine& engine);

}  // namespace slap
