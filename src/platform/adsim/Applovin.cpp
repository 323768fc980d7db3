#include "platform/adsim/Applovin.h"

#include "core/Engine.h"
#include "core/Operations.h"

namespace slap::adsim::applovin {

namespace {
constexpr Network kNet = Network::Applovin;
// A show with nothing preloaded fails soon after.
constexpr double kDisplayFailSeconds = 0.1;
}  // namespace

void Sdk::InitializeSdk() {
  ++initializeCalls_;
  initialized_ = !key_.empty();
}

void Sdk::PreloadInterstitial() {
  Load(interstitial_);
}

void Sdk::LoadRewardedVideo() {
  Load(rewarded_);
}

void Sdk::Load(Slot& slot) {
  ++slot.loads;
  if (slot.state != State::Empty) return;
  slot.state = State::Loading;
  // Without a working set-up every load fails as one for a bad identifier.
  sim_.StartLoad(kNet, initialized_ ? key_ : std::string(),
                 [this, &slot](LoadFailure f) { Resolve(slot, f); });
}

void Sdk::Resolve(Slot& slot, LoadFailure failure) {
  if (slot.state != State::Loading) return;
  slot.state = failure == LoadFailure::None ? State::Loaded : State::Empty;
  if (slot.state == State::Loaded) {
    // A preloaded advert kept too long is gone, without a word; the next show finds nothing.
    sim_.ExpireLater(kNet, [&slot, token = ++slot.loadToken] {
      if (slot.loadToken == token && slot.state == State::Loaded) slot.state = State::Empty;
    });
  }
  sim_.Emit(kNet, {{EventReport(failure == LoadFailure::None ? kLoaded : kLoadFailed)}});
}

void Sdk::ShowInterstitial() {
  Show(interstitial_, AdKind::Interstitial);
}

void Sdk::ShowRewardedVideo() {
  Show(rewarded_, AdKind::RewardedVideo);
}

void Sdk::Show(Slot& slot, AdKind kind) {
  ++slot.shows;
  const bool fails = slot.state == State::Loaded && sim_.ShowFails(kNet);
  if (slot.state != State::Loaded || fails) {
    if (fails) slot.state = State::Empty;
    sim_.After(kDisplayFailSeconds, [this] { sim_.Emit(kNet, {{EventReport(kDisplayFailed)}}); });
    return;
  }
  slot.state = State::Showing;
  sim_.After(0, [this] { sim_.Emit(kNet, {{EventReport(kDisplayed)}}); });
  const uint64_t impression = sim_.nextImpression();
  sim_.ShowFullScreen(kNet, kind, [this, &slot, kind, impression](Outcome o) {
    slot.state = State::Empty;
    std::vector<Report> reports;
    if (kind == AdKind::RewardedVideo && o == Outcome::Watched) {
      reports.push_back({EventReport(kRewardApproved), true, impression});
    }
    reports.push_back({EventReport(kHidden), false, impression});
    sim_.Emit(kNet, std::move(reports));
  });
}

void Sdk::CompleteInterstitialLoad(bool ok) {
  Resolve(interstitial_, ok ? LoadFailure::None : LoadFailure::NoFill);
}

void Sdk::CompleteRewardedLoad(bool ok) {
  Resolve(rewarded_, ok ? LoadFailure::None : LoadFailure::NoFill);
}

void Sdk::SendEvent(std::string name) {
  const bool reward = name == kRewardApproved;
  sim_.Emit(kNet, {{EventReport(std::move(name)), reward}});
}

std::function<void()> Sdk::EventReport(std::string name) const {
  // No listener registered: the event has nowhere to go.
  if (!hasListener_) return [] {};
  Engine* engine = &sim_.engine();
  return [engine, listener = listener_, name = std::move(name)] {
    // Events by name are looked up in the scene, which only the frame loop may touch.
    engine->Post([engine, listener, name] { DeliverEvent(*engine, listener, name); });
  };
}

void DeliverEvent(Engine& engine, const std::string& listener, const std::string& event) {
  const OpArg arg(event);
  // Index loops: an operation may create objects or add components.
  const auto& objects = engine.objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    SceneObject& object = *objects[i];
    if (!object.activeInHierarchy() || object.destroyPending() || object.name() != listener) {
      continue;
    }
    bool ran = false;
    const auto& components = object.components();
    for (size_t j = 0; j < components.size(); ++j) {
      if (auto* b = dynamic_cast<Behaviour*>(components[j].get())) {
        ran = b->Invoke(kEventOperation, arg) || ran;
      }
    }
    // The first object that listens takes the event; others of the same name (an unnamed
    // object shares its empty name with every other) are left alone.
    if (ran) return;
  }
  engine.log().Warning("AppLovin event " + event + " found no listener");
}

}  // namespace slap::adsim::applovin
