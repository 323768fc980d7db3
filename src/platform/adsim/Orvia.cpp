/*
 * Moves every placement through loading, ready and showing and back to loading, with its state
 * kept in placements_ under its id. A successful initialisation starts the first fills, and asking
 * IsReady about a new id adds and fills that one too. Content handed out by GetPlacementContent
 * leads back to Play, which uses up the fill and, once the show ends or fails, reports and calls
 * Fill again. Finish reports go out through the simulator's Emit rather than by calling the
 * callback directly.
 */
#include "platform/adsim/Orvia.h"

namespace slap::adsim::orvia {

namespace {
constexpr Network kNet = Network::Orvia;
// A video that cannot stream fails soon after it was asked for.
constexpr double kFailSeconds = 0.2;
}  // namespace

void ShowAdPlacementContent::Show() {
  // Without a callback Play sends no finish report and shows the advert as an interstitial.
  sdk_.Play(placementId_, nullptr);
}

void ShowAdPlacementContent::Show(FinishCallback onFinish) {
  sdk_.Play(placementId_, std::move(onFinish));
}

void Sdk::Initialize(std::string gameId, bool testMode) {
  ++initializeCalls_;
  // Later calls are only counted, even after a failure.
  if (initState_ != InitState::None) return;
  initState_ = InitState::Initializing;
  gameId_ = std::move(gameId);
  testMode_ = testMode;
  // In scripted mode the state stays Initializing until the test calls CompleteInitialization.
  if (sim_.config(kNet).scripted) return;
  const NetworkConfig& c = sim_.config(kNet);
  // The identifier and the connection are checked when the delay ends, not when Initialize was
  // called.
  sim_.After(sim_.Uniform(c.minLatency, c.maxLatency), [this] {
    CompleteInitialization(sim_.KnownIdentifier(kNet, gameId_) && sim_.online());
  });
}

void Sdk::CompleteInitialization(bool ok) {
  // Success is final, but a Failed state can still become Initialized through a later call.
  if (initState_ == InitState::Initialized) return;
  initState_ = ok ? InitState::Initialized : InitState::Failed;
  if (!ok) return;
  for (const char* id : kDefaultPlacements) Known(id);
  // Covers placements that SetReady or SetPromoContent created before initialisation; Fill skips
  // those already loading.
  for (auto& [id, p] : placements_) {
    if (!p.ready) Fill(id);
  }
}

Sdk::Placement& Sdk::Known(const std::string& placementId) {
  auto it = placements_.find(placementId);
  if (it == placements_.end()) {
    it = placements_.emplace(placementId, Placement{}).first;
    if (initialized()) Fill(placementId);
  }
  return it->second;
}

void Sdk::Fill(const std::string& placementId) {
  Placement& p = placements_[placementId];
  // Refills, retries and expiries can all land on the same placement, so only an empty, idle one
  // starts a load.
  if (p.loading || p.ready || p.showing) return;
  p.loading = true;
  sim_.StartLoad(kNet, placementId, [this, placementId](LoadFailure f) {
    Placement& q = placements_[placementId];
    q.loading = false;
    if (f == LoadFailure::None) {
      q.ready = true;
      ++q.fills;
      // A filled placement that is not shown in time empties, and fills again.
      sim_.ExpireLater(kNet, [this, placementId, token = ++q.fillToken] {
        Placement& r = placements_[placementId];
        // The token ties the timer to its own fill: if fill 1 was shown and fill 2 has arrived,
        // the timer holding 1 finds 2 and leaves the newer fill alone.
        if (r.fillToken != token || !r.ready || r.showing) return;
        r.ready = false;
        Fill(placementId);
      });
      return;
    }
    // An unknown placement stays empty; the others try again a little later.
    if (f == LoadFailure::InvalidIdentifier) return;
    sim_.After(kRefillRetrySeconds, [this, placementId] { Fill(placementId); });
  });
}

bool Sdk::IsReady(const std::string& placementId) {
  if (!initialized() || placementId.empty()) return false;
  const Placement& p = Known(placementId);
  return p.ready && !p.showing;
}

std::shared_ptr<PlacementContent> Sdk::GetPlacementContent(const std::string& placementId) {
  if (!IsReady(placementId)) return nullptr;
  if (placements_[placementId].promo) {
    return std::make_shared<PromoPlacementContent>(placementId);
  }
  return std::make_shared<ShowAdPlacementContent>(*this, placementId);
}

void Sdk::Play(const std::string& placementId, FinishCallback onFinish) {
  // Content can outlive its fill: a second Show on the same object finds the placement not ready
  // and ends here without a report.
  if (!IsReady(placementId)) return;
  Placement& p = placements_[placementId];
  p.ready = false;
  ++p.shows;
  // Kept for SendFinish; a show without a callback clears the earlier one.
  lastFinish_ = onFinish;
  lastImpression_ = sim_.nextImpression();
  const auto report = [this](const FinishCallback& cb, ShowResult r) {
    if (!cb) return;
    sim_.Emit(kNet, {{[cb, r] { cb(r); }, r == ShowResult::Finished}});
  };
  if (!sim_.online()) {
    // The video streams; without a connection it fails to play and the placement refills.
    sim_.After(kFailSeconds, [this, placementId, onFinish, report] {
      report(onFinish, ShowResult::Failed);
      Fill(placementId);
    });
    return;
  }
  if (sim_.ShowFails(kNet)) {
    sim_.After(kFailSeconds, [this, placementId, onFinish, report] {
      report(onFinish, ShowResult::Failed);
      Fill(placementId);
    });
    return;
  }
  p.showing = true;
  // The callback decides the kind, not the placement's name.
  const AdKind kind = onFinish ? AdKind::RewardedVideo : AdKind::Interstitial;
  const uint64_t impression = sim_.nextImpression();
  sim_.ShowFullScreen(kNet, kind, [this, placementId, onFinish, impression](Outcome o) {
    // Must be cleared before Fill below, which returns at once while the placement is showing.
    placements_[placementId].showing = false;
    if (onFinish) {
      const ShowResult r = o == Outcome::Watched ? ShowResult::Finished : ShowResult::Skipped;
      sim_.Emit(kNet, {{[onFinish, r] { onFinish(r); }, r == ShowResult::Finished, impression}});
    }
    Fill(placementId);
  });
}

int Sdk::shows(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it == placements_.end() ? 0 : it->second.shows;
}

int Sdk::fills(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it == placements_.end() ? 0 : it->second.fills;
}

void Sdk::SetReady(const std::string& placementId, bool ready) {
  // Creates a missing entry without starting a load, unlike Known. No expiry is scheduled here,
  // and clearing ready starts no refill.
  Placement& p = placements_[placementId];
  p.ready = ready;
  p.loading = false;
  if (ready) ++p.fills;
}

void Sdk::SetPromoContent(const std::string& placementId, bool promo) {
  placements_[placementId].promo = promo;
}

void Sdk::SendFinish(ShowResult result) {
  if (!lastFinish_) return;
  // The report holds its own copy, since another Play may replace lastFinish_ before it runs.
  const FinishCallback cb = lastFinish_;
  sim_.Emit(kNet,
            {{[cb, result] { cb(result); }, result == ShowResult::Finished, lastImpression_}});
}

}  // namespace slap::adsim::orvia
