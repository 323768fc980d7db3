// The shared headless engine (support/HeadlessFixture.h) with the simulated ad networks and a
// small scene holding the five ad controllers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ads/AdControllers.h"
#include "ads/AdmobAdsController.h"
#include "ads/AdsManager.h"
#include "ads/ApplovinAdsController.h"
#include "ads/AudienceNetworkController.h"
#include "ads/ChartboostAdsController.h"
#include "ads/OrviaAdsController.h"
#include "ads/Simulated.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "platform/adsim/AdSim.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/Applovin.h"
#include "platform/adsim/AudienceNetwork.h"
#include "platform/adsim/Chartboost.h"
#include "platform/adsim/Orvia.h"
#include "support/HeadlessFixture.h"

namespace slap::testing {

class AdsTest : public HeadlessTest {
 protected:
  explicit AdsTest(uint64_t seed = 7) : HeadlessTest(seed), sim_(adsim::AdSim::Install(engine)) {
    // The suite runs twice: with the report thread, and with reports on the frame loop as in
    // the browser (tests/CMakeLists.txt sets this for the second run).
    if (const char* delivery = std::getenv("SLAPDUEL_AD_DELIVERY");
        delivery && std::string_view(delivery) == "frame-loop") {
      sim_.SetDelivery(adsim::AdSim::Delivery::FrameLoop);
    }
    SetOnline(true);
    // The scene of these tests: the five controllers with test identifiers, and whatever a test
    // adds to it.
    engine.RegisterScene("Ads", [this](Engine& e) {
      AddAdControllers(e, settings_);
      if (extra_) extra_(e);
    });
    engine.RegisterScene("Empty", [this](Engine& e) {
      if (extra_) extra_(e);
    });
  }

  void SetOnline(bool on) {
    engine.device().SetReachabilityOverride(on ? Reachability::ReachableViaLocalAreaNetwork
                                               : Reachability::NotReachable);
  }
  void Scripted(bool on = true) {
    sim_.ForEachConfig([on](adsim::NetworkConfig& c) { c.scripted = on; });
  }
  // Loads the scene and runs its first frame (creation, then start steps).
  void Load(const char* scene = "Ads") {
    engine.LoadSceneNow(scene);
    Frames();
  }
  void Seconds(double s) { Frames(static_cast<int>(std::ceil(s * 60.0 - 1e-9))); }

  AdmobAdsController& Admob() { return AdmobAdsController::Instance(); }
  OrviaAdsController& Orvia() { return OrviaAdsController::Instance(); }
  ChartboostAdsController& Chartboost() { return ChartboostAdsController::Instance(); }
  ApplovinAdsController& Applovin() { return ApplovinAdsController::Instance(); }
  AudienceNetworkController& Audience() { return AudienceNetworkController::Instance(); }

  size_t Lines(std::string_view exact) const { return log->Count(exact); }
  bool Logged(std::string_view part) const { return log->Contains(part); }

  adsim::AdSim& sim_;
  AdSettings settings_ = AdSettings::Test();
  std::function<void(Engine&)> extra_;
};

// Counts the runs of the completions a test hands out, and whether their owner was still there.
class CompletionOwner : public Behaviour {
 public:
  int paid = 0;
  void Paid() { ++paid; }
};

struct CompletionProbe {
  int runs = 0;
  AdCompletion Make() {
    return [this] { ++runs; };
  }
  // A completion that pays `owner` through a Ref, as game code does.
  AdCompletion Owned(CompletionOwner& owner) {
    return [this, ref = Ref<CompletionOwner>(&owner)] {
      ++runs;
      ref->Paid();
    };
  }
};

}  // namespace slap::testing
