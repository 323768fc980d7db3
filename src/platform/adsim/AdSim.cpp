/*
 * Keeps the clock, dice, screen and report path that the simulated networks share. Run advances
 * the clock once a frame and works off a timeline of closures; loads, advert endings, expiries and
 * late rewards are entries in it. A show goes from ShowFullScreen through Finish to the network's
 * onEnd, which sends its reports through Emit, where faults may change them, and on to Deliver.
 * Chances, latencies and random viewers draw on one random source, so adding, dropping or
 * reordering a draw changes what a given seed produces afterwards.
 */
#include "platform/adsim/AdSim.h"

#include <algorithm>

#include "ads/AdControllers.h"
#include "ads/AdNetworks.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "platform/adsim/Admob.h"
#include "platform/adsim/Applovin.h"
#include "platform/adsim/AudienceNetwork.h"
#include "platform/adsim/Chartboost.h"
#include "platform/adsim/Orvia.h"
#include "platform/adsim/ReportThread.h"

namespace slap::adsim {

namespace {
// Frame times are sums of 1/60 s; forgive the round-off when comparing with due times.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

const char* NetworkName(Network network) {
  switch (network) {
    case Network::Admob:
      return "AdMob";
    case Network::Orvia:
      return "Orvia";
    case Network::Chartboost:
      return "Chartboost";
    case Network::Applovin:
      return "AppLovin";
    case Network::AudienceNetwork:
      return "Audience Network";
  }
  return "?";
}

const char* LoadFailureMessage(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::None:
      return "";
    case LoadFailure::InvalidIdentifier:
      return "Invalid identifier";
    case LoadFailure::Offline:
      return "No network connection";
    case LoadFailure::NoFill:
      return "No fill";
  }
  return "";
}

// Fields not set here, such as lateRewardSeconds and heldRewardLimit, keep the defaults of the
// struct.
FaultSwitches FaultSwitches::Moderate() {
  FaultSwitches f;
  f.duplicateReports = 0.15;
  f.rewardAfterClose = 0.15;
  f.rewardNever = 0.15;
  f.reversedOrder = 0.15;
  f.rewardAfterNextShow = 0.15;
  f.showFailures = 0.05;
  // Long enough for most adverts to be shown, short enough that a slow match outlives some.
  f.advertLifetime = 45;
  return f;
}

// Each network keeps working through this object, so the members they call on are declared, and
// therefore built, before them.
AdSim::AdSim(Engine& engine)
    : engine_(engine),
      reporter_(std::make_unique<ReportThread>()),
      admob_(std::make_unique<admob::Sdk>(*this)),
      orvia_(std::make_unique<orvia::Sdk>(*this)),
      chartboost_(std::make_unique<chartboost::Sdk>(*this)),
      applovin_(std::make_unique<applovin::Sdk>(*this)),
      audience_(std::make_unique<audience::Sdk>(*this)) {
  // What the networks issued for the game's test adverts: the identifiers its scenes carry.
  const AdSettings test = AdSettings::Test();
  // Chartboost is left without a set on purpose: KnownIdentifier reads an empty set as "any
  // non-empty name will do".
  SetIdentifiers(Network::Admob,
                 {test.admobInterstitial, test.admobBanner, test.admobRewardedVideo});
  SetIdentifiers(Network::Orvia,
                 {test.orviaGameId, test.orviaInterstitialPlacement, test.orviaRewardedPlacement});
  SetIdentifiers(Network::Applovin, {test.applovinSdkKey});
  SetIdentifiers(Network::AudienceNetwork,
                 {test.audienceInterstitial, test.audienceRewardedVideo, test.audienceBanner});
}

// Members die in reverse order of declaration, which would take the networks before reporter_;
// hence the reset by hand.
AdSim::~AdSim() {
  // Stop reporting before the networks go: a report in flight may still name them.
  reporter_.reset();
}

AdSim& AdSim::Of(Engine& engine) {
  return engine.System<AdSim>();
}

AdSim& AdSim::Install(Engine& engine) {
  AdSim& sim = Of(engine);
  // The controllers get plain pointers; the networks stay owned by the sim.
  SetAdNetworks(engine,
                {&sim.admob(), &sim.orvia(), &sim.chartboost(), &sim.applovin(), &sim.audience()});
  return sim;
}

// With deterministic_ off, Deliver no longer waits after handing a report over, so the frame a
// report lands in depends on real time. The delay matters only when reports go through the report
// thread.
void AdSim::SetUnlocked(int maxDelayMicros) {
  deterministic_ = false;
  reporter_->SetDelay(maxDelayMicros);
}

// Replaces the whole set rather than adding to it. Passing an empty set makes the network accept
// any non-empty identifier.
void AdSim::SetIdentifiers(Network network, std::set<std::string, std::less<>> identifiers) {
  identifiers_[static_cast<int>(network)] = std::move(identifiers);
}

bool AdSim::KnownIdentifier(Network network, const std::string& identifier) {
  const auto& issued = identifiers_[static_cast<int>(network)];
  // With nothing issued, "lobby" passes and "" does not; otherwise the identifier must be in the
  // set exactly as written.
  if (issued.empty() ? !identifier.empty() : issued.count(identifier) > 0) return true;
  // Said once per identifier, as an SDK's console does; an SDK key is a secret and not repeated.
  if (unknownLogged_.emplace(static_cast<int>(network), identifier).second) {
    std::string line = NetworkName(network);
    if (network == Network::Applovin) {
      line += ": the SDK key";
    } else if (identifier.empty()) {
      line += ": an empty identifier";
    } else {
      line.append(": \"").append(Log::Printable(identifier)).append("\"");
    }
    line += " is not one this network issued; its adverts fail to load";
    engine_.log().Warning(line);
  }
  return false;
}

void AdSim::ForEachConfig(const std::function<void(NetworkConfig&)>& change) {
  for (auto& c : configs_) change(c);
}

void AdSim::Run(Phase) {
  // Adverts play in real time: a paused game (time scale 0) does not pause them.
  now_ += engine_.time().unscaledDeltaTime;
  // Work that schedules more work with no delay sees it run in this same loop, because its due
  // time equals now_. Work that always rescheduled itself with zero delay would therefore never
  // let the frame finish.
  while (!timeline_.empty() && timeline_.top().due <= now_ + kTimeEpsilon) {
    // Copy and pop before running: the work may call After, and a push can move the entries of the
    // queue under a reference to the top one.
    std::function<void()> work = timeline_.top().work;
    timeline_.pop();
    work();
  }
}

bool AdSim::online() const {
  return engine_.device().reachability() != Reachability::NotReachable;
}

// Impossible and certain chances are answered without a draw, so a fault that is switched off
// leaves the random sequence as it was.
bool AdSim::Chance(double p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  return random_.Value() < p;
}

// An empty or reversed range gives lo and draws nothing. For 0.4 to 1.6, a draw of 0.5 gives 1.0.
double AdSim::Uniform(double lo, double hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * static_cast<double>(random_.Value());
}

void AdSim::After(double seconds, std::function<void()> work) {
  // A negative delay counts as zero. The sequence number settles equal due times, so work due
  // together runs in the order it was scheduled; the priority queue alone does not promise that.
  timeline_.push({now_ + std::max(0.0, seconds), ++seq_, std::move(work)});
}

// The first reason that applies wins, so an unknown identifier is reported as such even when
// offline. The fill rate is drawn only for a load that got past both other checks.
LoadFailure AdSim::DecideLoad(Network network, const std::string& identifier) {
  if (!KnownIdentifier(network, identifier)) return LoadFailure::InvalidIdentifier;
  if (!online()) return LoadFailure::Offline;
  if (!Chance(config(network).fillRate)) return LoadFailure::NoFill;
  return LoadFailure::None;
}

void AdSim::StartLoad(Network network, std::string identifier,
                      std::function<void(LoadFailure)> done) {
  const NetworkConfig& c = config(network);
  if (c.scripted) return;
  // Only the latency is drawn now. The outcome is decided when it has passed, so losing the
  // network or changing the fill rate during a load still counts.
  After(Uniform(c.minLatency, c.maxLatency),
        [this, network, id = std::move(identifier), done = std::move(done)] {
          done(DecideLoad(network, id));
        });
}

void AdSim::ExpireLater(Network network, std::function<void()> expire) {
  const NetworkConfig& c = config(network);
  if (c.scripted || c.faults.advertLifetime <= 0) return;
  // The timer cannot be taken back when the advert is shown or replaced; `expire` has to find out
  // for itself whether it still applies.
  After(c.faults.advertLifetime, std::move(expire));
}

bool AdSim::ShowFails(Network network) {
  const NetworkConfig& c = config(network);
  return !c.scripted && Chance(c.faults.showFailures);
}

uint64_t AdSim::ShowFullScreen(Network network, AdKind kind, std::function<void(Outcome)> onEnd) {
  const NetworkConfig& c = config(network);
  // Before the new advert is set up, so that only rewards of earlier shows are let go. They are
  // queued ahead of this advert's own ending and so still come first if its length is zero.
  ReleaseHeld(network);
  auto advert = std::make_shared<Advert>();
  advert->info.impression = ++impressions_;
  advert->info.network = network;
  advert->info.kind = kind;
  advert->info.length = c.advertSeconds;
  if (kind == AdKind::Interstitial) {
    // Held between zero and the advert's length: a delay of 8 on a 5 second advert gives 5.
    // Rewarded videos keep the default of 0.
    advert->info.closableAfter = std::max(0.0, std::min(c.interstitialCloseDelay, c.advertSeconds));
  }
  advert->started = now_;
  advert->onEnd = std::move(onEnd);
  screen_.push_back(advert);
  // No ending is scheduled here; the advert stays on the screen until EndAdvert or CloseAdvert is
  // called.
  if (c.scripted || policy_ == UserPolicy::Manual) return advert->info.impression;

  UserPolicy policy = policy_;
  if (policy == UserPolicy::Random) {
    static constexpr UserPolicy kChoices[] = {UserPolicy::Watch, UserPolicy::Skip,
                                              UserPolicy::Close};
    policy = kChoices[random_.Range(0, 3)];
  }
  // Skipping and closing times are capped at the advert's length. With the defaults a skip comes
  // at 2 of 5 seconds; in a 1 second advert it comes at 1 and still counts as skipped.
  double at = c.advertSeconds;
  Outcome outcome = Outcome::Watched;
  if (policy == UserPolicy::Skip) {
    at = std::min(c.skipAfterSeconds, c.advertSeconds);
    outcome = Outcome::Skipped;
  } else if (policy == UserPolicy::Close) {
    at = std::min(c.closeAfterSeconds, c.advertSeconds);
    outcome = Outcome::Closed;
  }
  // The closure shares ownership, so an advert ended by hand before this is due is still there to
  // be found ended.
  After(at, [this, advert, outcome] { Finish(advert, outcome); });
  return advert->info.impression;
}

std::optional<ShowingAdvert> AdSim::CurrentAdvert() const {
  if (screen_.empty()) return std::nullopt;
  ShowingAdvert info = screen_.back()->info;
  // Counted from the frame clock, so it moves only when Run does.
  info.elapsed = now_ - screen_.back()->started;
  return info;
}

bool AdSim::EndAdvert(Outcome outcome) {
  if (screen_.empty()) return false;
  Finish(screen_.back(), outcome);
  return true;
}

bool AdSim::CloseAdvert() {
  if (screen_.empty()) return false;
  const auto& advert = screen_.back();
  // The tolerance lets a full viewing count as watched when the summed frame times fall a hair
  // short of the length.
  const bool done = now_ - advert->started + kTimeEpsilon >= advert->info.length;
  return EndAdvert(done ? Outcome::Watched : Outcome::Closed);
}

void AdSim::Finish(const std::shared_ptr<Advert>& advert, Outcome outcome) {
  // An advert can be ended by hand and again by its timer; only the first reaches onEnd, so one
  // show has one outcome.
  if (advert->ended) return;
  advert->ended = true;
  // Keep it alive past the erase: the caller may hold the screen's own pointer.
  const std::shared_ptr<Advert> keep = advert;
  // Off the screen before onEnd runs, so a callback that asks for the current advert or shows
  // another does not meet this one.
  screen_.erase(std::remove(screen_.begin(), screen_.end(), keep), screen_.end());
  if (keep->onEnd) keep->onEnd(outcome);
}

// Faults are applied in a fixed order: what becomes of the reward, then the order of what is left,
// then duplicates. A scripted network's sequence goes out untouched.
void AdSim::Emit(Network network, std::vector<Report> sequence) {
  const NetworkConfig& c = config(network);
  std::vector<Report> late;
  bool holdLate = false;
  if (!c.scripted) {
    const FaultSwitches& f = c.faults;
    const auto isReward = [](const Report& r) { return r.reward; };
    const bool hasReward = std::any_of(sequence.begin(), sequence.end(), isReward);
    const auto takeRewards = [&] {
      std::copy_if(sequence.begin(), sequence.end(), std::back_inserter(late), isReward);
      sequence.erase(std::remove_if(sequence.begin(), sequence.end(), isReward), sequence.end());
    };
    // At most one reward fault hits a sequence, and each is drawn only if those before it missed.
    // At 0.15 each, a reward is lost in 15% of cases, late in 0.85 x 0.15 = 12.75% and held in
    // about 10.8%.
    if (hasReward && Chance(f.rewardNever)) {
      sequence.erase(std::remove_if(sequence.begin(), sequence.end(), isReward), sequence.end());
    } else if (hasReward && Chance(f.rewardAfterClose)) {
      takeRewards();
    } else if (hasReward && Chance(f.rewardAfterNextShow)) {
      takeRewards();
      holdLate = true;
    }
    // A sequence whose reward was taken out above may be down to the close report alone, and then
    // there is nothing to reverse.
    if (sequence.size() > 1 && Chance(f.reversedOrder)) {
      std::reverse(sequence.begin(), sequence.end());
    }
    const auto duplicate = [&](std::vector<Report>& reports) {
      std::vector<Report> out;
      for (Report& r : reports) {
        // The copy comes straight after its original and shares its impression, so the receiver
        // sees one event twice.
        out.push_back(r);
        if (Chance(f.duplicateReports)) out.push_back(r);
      }
      reports.swap(out);
    };
    duplicate(sequence);
    duplicate(late);
  }
  for (Report& r : sequence) Deliver(network, std::move(r));
  if (holdLate) {
    Hold(network, std::move(late));
  } else if (!late.empty()) {
    After(c.faults.lateRewardSeconds, [this, network, late = std::move(late)]() mutable {
      for (Report& r : late) Deliver(network, std::move(r));
    });
  }
}

void AdSim::Hold(Network network, std::vector<Report> reports) {
  Held& held = held_[static_cast<int>(network)];
  const bool first = held.reports.empty();
  for (Report& r : reports) held.reports.push_back(std::move(r));
  // Reports joining a batch already held share its timer and do not extend the wait.
  if (!first) return;
  // No next show for a long while: the report comes late all the same.
  After(config(network).faults.heldRewardLimit, [this, network, generation = held.generation] {
    if (held_[static_cast<int>(network)].generation == generation) ReleaseHeld(network);
  });
}

void AdSim::ReleaseHeld(Network network) {
  Held& held = held_[static_cast<int>(network)];
  if (held.reports.empty()) return;
  ++held.generation;
  // At the end of this frame: never inside the show call that let them go.
  After(0, [this, network, reports = std::move(held.reports)]() mutable {
    for (Report& r : reports) Deliver(network, std::move(r));
  });
  // A moved-from vector has no promised content; Hold relies on it being empty to know that a new
  // batch starts.
  held.reports.clear();
}

void AdSim::Deliver(Network network, Report report) {
  // Counts reports handed over, which in an unlocked run may be ahead of those received.
  ++delivered_;
  // The observer is copied into the report, so the report thread never reads observer_ while it is
  // being replaced.
  auto run = [deliver = std::move(report.deliver), observer = observer_, network,
              reward = report.reward, impression = report.impression] {
    deliver();
    if (observer) observer(network, reward, impression);
  };
  if (delivery_ == Delivery::FrameLoop) {
    run();
    return;
  }
  reporter_->Push(std::move(run));
  // Waiting here keeps the receiver's reaction within the frame that sent the report.
  if (deterministic_) reporter_->Settle();
}

void AdSim::Settle() {
  reporter_->Settle();
}

std::thread::id AdSim::reportThreadId() const {
  return reporter_->id();
}

}  // namespace slap::adsim
