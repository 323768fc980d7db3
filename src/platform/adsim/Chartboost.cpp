/*
 * Keeps one slot for each pair of advert kind and location, and moves it from empty through
 * loading and cached to showing and back. Public calls start the SDK first, then go through Cache
 * or Show; Cache hands the load to the simulator, Resolve takes the answer, and Play puts the
 * advert on screen. Loads asked for before initialization wait in a queue that
 * CompleteInitialization works off. With automatic caching on, a slot emptied by a close, an
 * expiry or a failed show is filled again.
 */
#include "platform/adsim/Chartboost.h"

namespace slap::adsim::chartboost {

namespace {
constexpr Network kNet = Network::Chartboost;
// A cached advert that cannot be shown says so a moment after it was asked to.
constexpr double kShowFailSeconds = 0.1;

ImpressionError ErrorFor(LoadFailure f) {
  switch (f) {
    case LoadFailure::InvalidIdentifier:
      return ImpressionError::InvalidIdentifier;
    case LoadFailure::Offline:
      return ImpressionError::Offline;
    case LoadFailure::NoFill:
      return ImpressionError::NoFill;
    case LoadFailure::None:
      // A successful load has no error of its own; it leaves the switch and would come out as
      // Internal.
      break;
  }
  return ImpressionError::Internal;
}
}  // namespace

// The SDK starts itself the first time the game touches it.
void Sdk::Start() {
  if (started_) return;
  started_ = true;
  const NetworkConfig& c = sim_.config(kNet);
  // In scripted mode nothing is timed: initialization waits until CompleteInitialization is called
  // directly.
  if (c.scripted) return;
  sim_.After(sim_.Uniform(c.minLatency, c.maxLatency),
             [this] { CompleteInitialization(sim_.online()); });
}

void Sdk::CompleteInitialization(bool status) {
  if (initDone_) return;
  started_ = true;
  // Must be set before the Cache calls below, which would otherwise only join the queue again. A
  // failed status sets it too, so waiting loads still go ahead.
  initDone_ = true;
  initialized_ = status;
  sim_.Emit(kNet, {{didInitialize.Bind(status)}});
  if (autoCache_) {
    Cache(AdKind::Interstitial, Location::Default());
    Cache(AdKind::RewardedVideo, Location::Default());
  }
  auto waiting = std::move(waitingForInit_);
  waitingForInit_.clear();
  for (auto& [kind, location] : waiting) {
    Slot& s = slots_[{kind, location.name}];
    // A queued slot already reads Loading, and Cache ignores any slot that is not Empty, so it is
    // reset first. One that was finished or failed while waiting is passed over. A show asked for
    // in the meantime survives, as showWhenCached is not touched.
    if (s.state == SlotState::Loading) {
      s.state = SlotState::Empty;
      Cache(kind, location);
    }
  }
}

// Switching this on loads nothing by itself. The default locations are cached when initialization
// completes; after that, the setting acts at the next expiry, close or failed show.
void Sdk::SetAutoCacheAds(bool on) {
  Start();
  ++autoCacheCalls_;
  autoCache_ = on;
}

void Sdk::CacheInterstitial(const Location& location) {
  Start();
  Record(AdKind::Interstitial, location);
  Cache(AdKind::Interstitial, location);
}

void Sdk::CacheRewardedVideo(const Location& location) {
  Start();
  Record(AdKind::RewardedVideo, location);
  Cache(AdKind::RewardedVideo, location);
}

// Counts and logs only what the game asks for, even when Cache then does nothing; automatic
// caching calls Cache directly. Once the log is full, the oldest entry makes room for the new one.
void Sdk::Record(AdKind kind, const Location& location) {
  ++slots_[{kind, location.name}].cacheRequests;
  if (cacheLog_.size() == kCacheLogKept) cacheLog_.erase(cacheLog_.begin());
  cacheLog_.emplace_back(kind, location.name);
}

void Sdk::ShowInterstitial(const Location& location) {
  Start();
  Show(AdKind::Interstitial, location);
}

void Sdk::ShowRewardedVideo(const Location& location) {
  Start();
  Show(AdKind::RewardedVideo, location);
}

void Sdk::Cache(AdKind kind, const Location& location) {
  Slot& s = slots_[{kind, location.name}];
  if (s.state != SlotState::Empty) return;
  s.state = SlotState::Loading;
  if (!initDone_) {
    waitingForInit_.emplace_back(kind, location);
    return;
  }
  sim_.StartLoad(kNet, location.name,
                 [this, kind, location](LoadFailure f) { Resolve(kind, location, f); });
}

void Sdk::Resolve(AdKind kind, const Location& location, LoadFailure failure) {
  Slot& s = slots_[{kind, location.name}];
  if (s.state != SlotState::Loading) return;
  if (failure == LoadFailure::None) {
    s.state = SlotState::Cached;
    // An advert cached too long ago is gone; with automatic caching the SDK fetches another.
    sim_.ExpireLater(kNet, [this, kind, location, token = ++s.cacheToken] {
      Slot& t = slots_[{kind, location.name}];
      if (t.cacheToken != token || t.state != SlotState::Cached) return;
      t.state = SlotState::Empty;
      if (autoCache_) Cache(kind, location);
    });
    if (kind == AdKind::Interstitial) sim_.Emit(kNet, {{didCacheInterstitial.Bind(location)}});
    if (s.showWhenCached) {
      // Cleared before playing, so that one request gives one show and a later cached advert does
      // not play unasked.
      s.showWhenCached = false;
      Play(kind, location);
    }
    return;
  }
  s.state = SlotState::Empty;
  s.showWhenCached = false;
  SendLoadFailure(kind, location, ErrorFor(failure));
}

void Sdk::SendLoadFailure(AdKind kind, const Location& location, ImpressionError error) {
  if (kind == AdKind::Interstitial) {
    sim_.Emit(kNet, {{didFailToLoadInterstitial.Bind(location, error)}});
  } else {
    sim_.Emit(kNet, {{didFailToLoadRewardedVideo.Bind(location, error)}});
  }
}

void Sdk::Show(AdKind kind, const Location& location) {
  Slot& s = slots_[{kind, location.name}];
  ++s.showRequests;
  if (s.state == SlotState::Cached) {
    Play(kind, location);
    return;
  }
  if (s.state == SlotState::Showing) return;
  // With nothing cached, the show is remembered and Resolve plays the advert when it arrives.
  // Cache starts a load for an empty slot and does nothing for one already loading; a failed load
  // drops the remembered show.
  s.showWhenCached = true;
  Cache(kind, location);
}

// Callers make sure that the slot is cached. A failed show empties it at once, but the report and
// any automatic caching come after the delay.
void Sdk::Play(AdKind kind, const Location& location) {
  if (sim_.ShowFails(kNet)) {
    // Chartboost reports a show that went wrong as a failed load of that location.
    slots_[{kind, location.name}].state = SlotState::Empty;
    sim_.After(kShowFailSeconds, [this, kind, location] {
      SendLoadFailure(kind, location, ImpressionError::Internal);
      if (autoCache_) Cache(kind, location);
    });
    return;
  }
  slots_[{kind, location.name}].state = SlotState::Showing;
  // Taken before the show starts, so the reward and close reports of one video carry the same
  // number. The reward is sent first, and only for a video watched to the end.
  const uint64_t impression = sim_.nextImpression();
  sim_.ShowFullScreen(kNet, kind, [this, kind, location, impression](Outcome o) {
    slots_[{kind, location.name}].state = SlotState::Empty;
    if (kind == AdKind::Interstitial) {
      sim_.Emit(kNet, {{didCloseInterstitial.Bind(location)}});
    } else {
      std::vector<Report> reports;
      if (o == Outcome::Watched) {
        reports.push_back(
            {didCompleteRewardedVideo.Bind(location, rewardAmount), true, impression});
      }
      reports.push_back({didCloseRewardedVideo.Bind(location), false, impression});
      sim_.Emit(kNet, std::move(reports));
    }
    // Works only because the slot was emptied above; Cache would ignore one still marked Showing.
    if (autoCache_) Cache(kind, location);
  });
}

void Sdk::CompleteCache(AdKind kind, const Location& location) {
  Resolve(kind, location, LoadFailure::None);
}

// Does not go through Resolve, because the test names the reported error itself. As there, a slot
// that is not loading is left alone.
void Sdk::FailCache(AdKind kind, ImpressionError error, const Location& location) {
  Slot& s = slots_[{kind, location.name}];
  if (s.state != SlotState::Loading) return;
  s.state = SlotState::Empty;
  s.showWhenCached = false;
  SendLoadFailure(kind, location, error);
}

// Looks up without creating: the [] used elsewhere would add a slot for a location nobody has
// used. Null therefore reads as zero requests and nothing cached.
const Sdk::Slot* Sdk::Find(AdKind kind, const std::string& location) const {
  auto it = slots_.find({kind, location});
  return it == slots_.end() ? nullptr : &it->second;
}

int Sdk::cacheRequests(AdKind kind, const std::string& location) const {
  const Slot* s = Find(kind, location);
  return s ? s->cacheRequests : 0;
}

int Sdk::showRequests(AdKind kind, const std::string& location) const {
  const Slot* s = Find(kind, location);
  return s ? s->showRequests : 0;
}

bool Sdk::cached(AdKind kind, const std::string& location) const {
  const Slot* s = Find(kind, location);
  return s && s->state == SlotState::Cached;
}

}  // namespace slap::adsim::chartboost
