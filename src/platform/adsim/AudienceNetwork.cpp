/*
 * Takes each advert object from load request to report. A load goes to the simulator, whose answer
 * comes back to Resolve; that sets the state and passes the matching callback to Send, where
 * disposal or a vanished owner silences it. A load token ties the answer to the load that asked
 * for it, so one that comes too late falls away. A full-screen advert has to be loaded anew for
 * each show, while a banner goes on refreshing itself. The creation methods also clear out objects
 * no longer in use.
 */
#include "platform/adsim/AudienceNetwork.h"

#include "core/SceneObject.h"

namespace slap::adsim::audience {

namespace {
constexpr Network kNet = Network::AudienceNetwork;
// A loaded advert that cannot be shown says so a moment after it was asked to.
constexpr double kShowFailSeconds = 0.1;

// A report that runs one callback, copied now so the reporting thread owns its copy.
template <class F, class... A>
Report Call(const F& callback, A... args) {
  return {[callback, ... args = std::move(args)] {
    if (callback) callback(args...);
  }};
}
}  // namespace

void Ad::Register(SceneObject& owner) {
  owner_ = Ref<SceneObject>(&owner);
  registered_ = true;
}

// An empty owner_ could mean "never registered" or "owner gone"; registered_ tells them apart, and
// only the second stops reports.
bool Ad::CanReport() const {
  return !disposed_ && (!registered_ || owner_);
}

// Tested at the moment of sending, not when the load or show began. A refused batch is dropped,
// not kept for later, but state changes already made by the caller stand.
void Ad::Send(std::vector<Report> reports) {
  if (CanReport()) sdk_.sim().Emit(kNet, std::move(reports));
}

// --- full-screen adverts -----------------------------------------------------------------------

void FullScreenAd::LoadAd() {
  ++loadRequests_;
  // Idle, expired, failed and shown adverts may load. A refused request has still been counted.
  if (disposed_ || state_ == AdState::Loading || state_ == AdState::Loaded ||
      state_ == AdState::Showing) {
    return;
  }
  state_ = AdState::Loading;
  const uint64_t token = ++loadToken_;
  // The strong pointer keeps the advert alive until the answer comes. If a test finishes the load
  // first, the answer is ignored: the load took token 1, Resolve raised it to 2, and 1 no longer
  // matches.
  sdk_.sim().StartLoad(kNet, placementId_, [self = shared_from_this(), token](LoadFailure f) {
    if (self->loadToken_ == token && self->state_ == AdState::Loading) {
      self->Resolve(f, LoadFailureMessage(f));
    }
  });
}

void FullScreenAd::Resolve(LoadFailure failure, std::string error) {
  const uint64_t token = ++loadToken_;
  if (failure == LoadFailure::None) {
    state_ = AdState::Loaded;
    // The weak pointer lets a forgotten advert go before its time is up. Expiry sends no report;
    // only the state shows it.
    sdk_.sim().ExpireLater(kNet, [weak = weak_from_this(), token] {
      auto self = weak.lock();
      if (self && self->loadToken_ == token && self->state_ == AdState::Loaded) {
        self->state_ = AdState::Expired;
      }
    });
    Send({Call(didLoad)});
  } else {
    state_ = AdState::Failed;
    Send({Call(didFailWithError, std::move(error))});
  }
}

bool FullScreenAd::BeginShow() {
  ++showRequests_;
  if (disposed_ || state_ != AdState::Loaded) return false;
  // A failed show uses up the advert, so it must be loaded again. The callback is read after the
  // delay, when Send also tests disposal and owner afresh.
  if (sdk_.sim().ShowFails(kNet)) {
    state_ = AdState::Failed;
    sdk_.sim().After(kShowFailSeconds, [self = shared_from_this()] {
      self->Send({Call(self->didFailWithError, std::string(kShowFailedMessage))});
    });
    return false;
  }
  state_ = AdState::Showing;
  return true;
}

void FullScreenAd::CompleteLoad() {
  Resolve(LoadFailure::None, {});
}

void FullScreenAd::FailLoad(std::string error) {
  Resolve(LoadFailure::NoFill, std::move(error));
}

void FullScreenAd::SendClose() {
  Send({Call(didClose)});
}

bool InterstitialAd::Show() {
  if (!BeginShow()) return false;
  // shared_from_this() gives a FullScreenAd pointer, through which this class may not reach the
  // protected state_ and Send; hence the cast. Holding it keeps the advert alive until it closes.
  auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
  sdk_.sim().ShowFullScreen(kNet, AdKind::Interstitial, [self](Outcome) {
    self->state_ = AdState::Shown;
    self->Send({Call(self->didClose)});
  });
  return true;
}

bool RewardedVideoAd::Show() {
  if (!BeginShow()) return false;
  auto self = std::static_pointer_cast<RewardedVideoAd>(shared_from_this());
  sdk_.sim().ShowFullScreen(kNet, AdKind::RewardedVideo, [self](Outcome o) {
    self->state_ = AdState::Shown;
    std::vector<Report> reports;
    // This network validates a watched video's reward on its server; the reward faults show up
    // as a failed validation.
    const FaultSwitches& f = self->sdk_.sim().config(kNet).faults;
    const bool scripted = self->sdk_.sim().config(kNet).scripted;
    // Scripted mode is tested before Chance, so a scripted run makes no draw here. A failed
    // validation goes ahead of the close in the same batch.
    if (o == Outcome::Watched && !scripted && self->sdk_.sim().Chance(f.rewardNever)) {
      reports.push_back(Call(self->didFail));
    }
    reports.push_back(Call(self->didClose));
    self->Send(std::move(reports));
  });
  return true;
}

void RewardedVideoAd::SendNotValidated() {
  Send({Call(didFail)});
}

// --- banner ------------------------------------------------------------------------------------

void AdView::LoadAd() {
  ++loadRequests_;
  Load();
}

void AdView::Load() {
  // Unlike a full-screen advert, a loaded banner may load again; loaded_ stays true meanwhile.
  if (disposed_ || loading_) return;
  loading_ = true;
  const uint64_t token = ++loadToken_;
  sdk_.sim().StartLoad(kNet, placementId_, [weak = weak_from_this(), token](LoadFailure f) {
    auto self = weak.lock();
    if (self && self->loadToken_ == token && self->loading_) {
      self->Resolve(f, LoadFailureMessage(f));
    }
  });
}

// A banner that has loaded loads a new advert now and then, until it is disposed of (the timer
// holds it weakly, so a banner nobody keeps is let go).
void AdView::RefreshLater() {
  const NetworkConfig& c = sdk_.sim().config(kNet);
  if (c.scripted || c.bannerRefreshSeconds <= 0) return;
  sdk_.sim().After(c.bannerRefreshSeconds, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (self && !self->disposed_) self->Load();
  });
}

void AdView::Resolve(LoadFailure failure, std::string error) {
  ++loadToken_;
  loading_ = false;
  if (failure == LoadFailure::None) {
    // Read before loaded_ is set, so the first load leaves the count at 0 and the second makes it
    // 1. A failed load arms no refresh timer and leaves loaded_ as it was.
    if (loaded_) ++refreshes_;
    loaded_ = true;
    RefreshLater();
    Send({Call(didLoad)});
  } else {
    Send({Call(didFailWithError, std::move(error))});
  }
}

bool AdView::Show(AdPosition position) {
  // Placing a banner does not need a loaded advert. After disposal the call is refused and not
  // counted.
  if (disposed_) return false;
  ++showCalls_;
  atPoint_ = false;
  position_ = position;
  return true;
}

bool AdView::Show(double x, double y) {
  if (disposed_) return false;
  ++showCalls_;
  atPoint_ = true;
  x_ = x;
  y_ = y;
  return true;
}

void AdView::CompleteLoad() {
  Resolve(LoadFailure::None, {});
}

void AdView::FailLoad(std::string error) {
  Resolve(LoadFailure::NoFill, std::move(error));
}

// --- the SDK -----------------------------------------------------------------------------------

std::shared_ptr<sdk::audience::InterstitialAd> Sdk::CreateInterstitial(std::string placementId) {
  // A count of 1 means only this list holds the advert. The predicate takes a reference because a
  // copy would raise the count to 2 and nothing would be let go.
  std::erase_if(interstitials_,
                [](const std::shared_ptr<InterstitialAd>& i) { return i.use_count() == 1; });
  ++interstitialsMade_;
  interstitials_.push_back(std::make_shared<InterstitialAd>(*this, std::move(placementId)));
  return interstitials_.back();
}

std::shared_ptr<sdk::audience::RewardedVideoAd> Sdk::CreateRewardedVideo(std::string placementId) {
  std::erase_if(rewardedVideos_,
                [](const std::shared_ptr<RewardedVideoAd>& v) { return v.use_count() == 1; });
  ++rewardedVideosMade_;
  rewardedVideos_.push_back(std::make_shared<RewardedVideoAd>(*this, std::move(placementId)));
  return rewardedVideos_.back();
}

std::shared_ptr<sdk::audience::AdView> Sdk::CreateAdView(std::string placementId, AdSize size) {
  // A disposed view leaves the list even if someone still holds it; the holder's pointer stays
  // valid.
  std::erase_if(adViews_, [](const std::shared_ptr<AdView>& v) {
    return v->disposed() || v.use_count() == 1;
  });
  adViews_.push_back(std::make_shared<AdView>(*this, std::move(placementId), size));
  return adViews_.back();
}

}  // namespace slap::adsim::audience
