/*
 * Plays AdMob's interstitials, banners and rewarded video on top of the simulator, which decides
 * when a load ends, whether it fails and how a show ends. A load comes back through Resolve, which
 * sets the new state; shows and failures then turn into reports sent with Emit. Callbacks cannot
 * be cancelled, so each load and each Resolve raises loadToken_, and a callback carrying an older
 * token does nothing. The CompleteLoad, FailLoad and Send calls drive the same paths by hand, as a
 * scripted network needs.
 */
#include "platform/adsim/Admob.h"

namespace slap::adsim::admob {

namespace {
constexpr Network kNet = Network::Admob;
// A loaded advert that cannot be shown says so a moment after it was asked to.
constexpr double kShowFailSeconds = 0.1;
}  // namespace

// --- interstitial ------------------------------------------------------------------------------

void Interstitial::LoadAd(const AdRequest& request) {
  // Requests are counted and remembered even when the state makes the next check ignore them.
  ++loadRequests_;
  lastRequest_ = request;
  if (state_ == AdState::Loading || state_ == AdState::Loaded || state_ == AdState::Showing) return;
  state_ = AdState::Loading;
  const uint64_t token = ++loadToken_;
  // Holds the interstitial strongly, so one the game has let go still gets its answer.
  sdk_.sim().StartLoad(kNet, adUnitId_, [self = shared_from_this(), token](LoadFailure f) {
    // Fails when CompleteLoad or FailLoad has settled the load in the meantime.
    if (self->loadToken_ == token && self->state_ == AdState::Loading) {
      self->Resolve(f, LoadFailureMessage(f));
    }
  });
}

void Interstitial::Resolve(LoadFailure failure, std::string message) {
  // Retires both the pending load and the expiry timer of an earlier advert. A first load takes
  // token 1 and its Resolve 2, which the expiry remembers; the next load takes 3, so that expiry
  // no longer matches.
  const uint64_t token = ++loadToken_;
  if (failure == LoadFailure::None) {
    state_ = AdState::Loaded;
    // Held weakly, unlike the load: waiting to expire is no reason to keep an advert alive.
    sdk_.sim().ExpireLater(kNet, [weak = weak_from_this(), token] {
      auto self = weak.lock();
      if (self && self->loadToken_ == token && self->state_ == AdState::Loaded) {
        self->state_ = AdState::Expired;
      }
    });
    return;
  }
  state_ = AdState::Failed;
  sdk_.sim().Emit(kNet, {{failedToLoad_.Bind(shared_from_this(), {std::move(message)})}});
}

void Interstitial::Show() {
  ++showRequests_;
  // Showing an advert that is not loaded is counted but otherwise has no effect, and no report is
  // sent.
  if (state_ != AdState::Loaded) return;
  if (sdk_.sim().ShowFails(kNet)) {
    // AdMob's one failure report of an interstitial is the failed-to-load one.
    state_ = AdState::Failed;
    // The state is already Failed during this short wait, so a new load may start before the
    // report arrives.
    sdk_.sim().After(kShowFailSeconds,
                     [self = shared_from_this()] { self->SendFailedToLoad(kShowFailedMessage); });
    return;
  }
  state_ = AdState::Showing;
  // The outcome is ignored, since watched, skipped and closed all give the same closed report. The
  // state changes before the report goes out, so its receiver can load the next advert at once.
  sdk_.sim().ShowFullScreen(kNet, AdKind::Interstitial, [self = shared_from_this()](Outcome) {
    self->state_ = AdState::Shown;
    self->sdk_.sim().Emit(kNet, {{self->closed_.Bind(self, {})}});
  });
}

void Interstitial::CompleteLoad() {
  // Resolving now would overwrite the state of the advert on the screen. In any other state this
  // works even without a load under way.
  if (state_ == AdState::Showing) return;
  Resolve(LoadFailure::None, {});
}

void Interstitial::FailLoad(std::string message) {
  if (state_ == AdState::Showing) return;
  // NoFill only selects the failure path; the report carries the caller's message.
  Resolve(LoadFailure::NoFill, std::move(message));
}

void Interstitial::SendFailedToLoad(std::string message) {
  // Sends the report alone, leaving state and token as they are.
  sdk_.sim().Emit(kNet, {{failedToLoad_.Bind(shared_from_this(), {std::move(message)})}});
}

void Interstitial::SendClosed() {
  sdk_.sim().Emit(kNet, {{closed_.Bind(shared_from_this(), {})}});
}

// --- banner ------------------------------------------------------------------------------------

void BannerView::LoadAd(const AdRequest& request) {
  ++loadRequests_;
  lastRequest_ = request;
  // Refreshes call Load directly, so loadRequests_ counts only what was asked for through LoadAd.
  Load();
}

void BannerView::Load() {
  // A banner that already shows an advert may load again, unlike an interstitial; only a second
  // load at the same time is refused.
  if (destroyed_ || loading_) return;
  loading_ = true;
  const uint64_t token = ++loadToken_;
  // Held weakly, so a view dropped during a load is neither kept alive nor reported on.
  sdk_.sim().StartLoad(kNet, adUnitId_, [weak = weak_from_this(), token](LoadFailure f) {
    auto self = weak.lock();
    if (self && self->loadToken_ == token && self->loading_) {
      self->Resolve(f, LoadFailureMessage(f));
    }
  });
}

void BannerView::Resolve(LoadFailure failure, std::string message) {
  ++loadToken_;
  loading_ = false;
  // A destroyed view says nothing more.
  if (destroyed_) return;
  if (failure == LoadFailure::None) {
    // Each success after the first counts as a refresh, whether the timer or a LoadAd call started
    // it.
    if (loaded_) ++refreshes_;
    loaded_ = true;
    // The period runs from the moment the load succeeded. A failed load starts no timer.
    RefreshLater();
    return;
  }
  sdk_.sim().Emit(kNet, {{failedToLoad_.Bind(shared_from_this(), {std::move(message)})}});
}

// A banner on screen loads a new advert now and then; one hidden waits until it is shown again,
// and a destroyed one is let go (the timer holds it weakly). A failed refresh reports like a
// failed load, and the advert shown before stays.
void BannerView::RefreshLater() {
  const NetworkConfig& c = sdk_.sim().config(kNet);
  if (c.scripted || c.bannerRefreshSeconds <= 0) return;
  sdk_.sim().After(c.bannerRefreshSeconds, [weak = weak_from_this()] {
    auto self = weak.lock();
    // A load already under way starts its own timer when it succeeds, so this one can end.
    if (!self || self->destroyed_ || self->loading_) return;
    if (self->hidden_) {
      // Waits another whole period instead of watching for the view to reappear. With 60 seconds,
      // a banner hidden at 60 and shown again at 70 loads at 120.
      self->RefreshLater();
      return;
    }
    self->Load();
  });
}

void BannerView::Destroy() {
  // Keeps a second call from lowering the live count twice. The view itself leaves the SDK's list
  // when the next banner is created.
  if (destroyed_) return;
  destroyed_ = true;
  loaded_ = false;
  --sdk_.liveBanners_;
}

void BannerView::CompleteLoad() {
  Resolve(LoadFailure::None, {});
}

void BannerView::FailLoad(std::string message) {
  Resolve(LoadFailure::NoFill, std::move(message));
}

void BannerView::SendClosed() {
  if (destroyed_) return;
  sdk_.sim().Emit(kNet, {{closed_.Bind(shared_from_this(), {})}});
}

// --- rewarded video ----------------------------------------------------------------------------

void RewardedVideo::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  ++loadRequests_;
  lastRequest_ = request;
  // The ad unit comes with each request here, because the one rewarded object serves them all.
  lastAdUnitId_ = adUnitId;
  if (state_ == AdState::Loading || state_ == AdState::Loaded || state_ == AdState::Showing) return;
  state_ = AdState::Loading;
  const uint64_t token = ++loadToken_;
  sdk_.sim().StartLoad(kNet, adUnitId, [self = shared_from_this(), token](LoadFailure f) {
    if (self->loadToken_ == token && self->state_ == AdState::Loading) self->Resolve(f);
  });
}

void RewardedVideo::Resolve(LoadFailure failure) {
  // As with interstitials, a new token makes the pending load and any older expiry timer stale.
  const uint64_t token = ++loadToken_;
  // Nobody listens for a failed rewarded load: the game finds nothing loaded and asks again.
  state_ = failure == LoadFailure::None ? AdState::Loaded : AdState::Failed;
  if (state_ != AdState::Loaded) return;
  sdk_.sim().ExpireLater(kNet, [weak = weak_from_this(), token] {
    auto self = weak.lock();
    if (self && self->loadToken_ == token && self->state_ == AdState::Loaded) {
      self->state_ = AdState::Expired;
    }
  });
}

// Returns the impression number of the show, or 0 when nothing plays. Impressions are numbered
// from 1, so 0 cannot be mistaken for a show.
uint64_t RewardedVideo::Show() {
  ++showRequests_;
  if (state_ != AdState::Loaded) return 0;
  if (sdk_.sim().ShowFails(kNet)) {
    // Nothing plays; the game hears of it by the close report (the only other report it takes).
    state_ = AdState::Failed;
    sdk_.sim().After(kShowFailSeconds, [self = shared_from_this()] { self->SendClosed(); });
    return 0;
  }
  state_ = AdState::Showing;
  // Read ahead because the closure must carry the number before ShowFullScreen returns it. After 6
  // impressions both give 7, as long as no other show starts in between.
  const uint64_t show = sdk_.sim().nextImpression();
  lastShow_ = show;
  sdk_.sim().ShowFullScreen(kNet, AdKind::RewardedVideo,
                            [self = shared_from_this(), show](Outcome o) {
                              self->state_ = AdState::Shown;
                              std::vector<Report> reports;
                              // Copied when the advert ends, so a change to the reward during the
                              // show still counts.
                              Reward reward = self->reward;
                              reward.show = show;
                              // Only a full viewing earns the reward. It goes ahead of the close
                              // report, and the flag marks it as the one Emit's reward faults act
                              // on.
                              if (o == Outcome::Watched) {
                                reports.push_back({self->rewarded_.Bind(self, reward), true, show});
                              }
                              reports.push_back({self->closed_.Bind(self, {}), false, show});
                              self->sdk_.sim().Emit(kNet, std::move(reports));
                            });
  return show;
}

void RewardedVideo::CompleteLoad() {
  if (state_ == AdState::Showing) return;
  Resolve(LoadFailure::None);
}

void RewardedVideo::FailLoad() {
  if (state_ == AdState::Showing) return;
  Resolve(LoadFailure::NoFill);
}

void RewardedVideo::SendRewarded() {
  Reward r = reward;
  // Named after the latest show that began, so a reward sent by hand is tied to that impression.
  r.show = lastShow_;
  sdk_.sim().Emit(kNet, {{rewarded_.Bind(shared_from_this(), r), true, lastShow_}});
}

void RewardedVideo::SendClosed() {
  sdk_.sim().Emit(kNet, {{closed_.Bind(shared_from_this(), {}), false, lastShow_}});
}

// --- the SDK -----------------------------------------------------------------------------------

std::shared_ptr<sdk::admob::Interstitial> Sdk::CreateInterstitial(std::string adUnitId) {
  // A count of one means that only this list still holds it. A pending load or a running show
  // holds it too and so keeps it listed.
  std::erase_if(interstitials_,
                [](const std::shared_ptr<Interstitial>& i) { return i.use_count() == 1; });
  ++interstitialsMade_;
  interstitials_.push_back(std::make_shared<Interstitial>(*this, std::move(adUnitId)));
  return interstitials_.back();
}

std::shared_ptr<sdk::admob::BannerView> Sdk::CreateBannerView(std::string adUnitId, AdSize size,
                                                              int position) {
  std::erase_if(banners_, [](const std::shared_ptr<BannerView>& b) {
    // Destroyed views leave the list even if the game still holds them.
    return b->destroyed() || b.use_count() == 1;
  });
  ++bannersMade_;
  banners_.push_back(std::make_shared<BannerView>(*this, std::move(adUnitId), size, position));
  ++liveBanners_;
  // Keeps the peak, which Destroy does not lower.
  if (liveBanners_ > mostLiveBanners_) mostLiveBanners_ = liveBanners_;
  return banners_.back();
}

std::shared_ptr<sdk::admob::RewardedVideo> Sdk::RewardedVideoObject() {
  return rewardedVideo();
}

std::shared_ptr<RewardedVideo> Sdk::rewardedVideo() {
  // Made on first use and then shared, so every caller sees the same state and counters.
  if (!rewarded_) rewarded_ = std::make_shared<RewardedVideo>(*this);
  return rewarded_;
}

std::shared_ptr<Interstitial> Sdk::lastInterstitial() const {
  // The newest one made, whatever its state, or null before the first.
  return interstitials_.empty() ? nullptr : interstitials_.back();
}

std::shared_ptr<BannerView> Sdk::lastBanner() const {
  // May be a destroyed view, since the list is tidied only when another banner is created.
  return banners_.empty() ? nullptr : banners_.back();
}

}  // namespace slap::adsim::admob
