// The simulated ad networks of one engine: a clock driven by the frame loop, a seeded random
// source, the full-screen advert on the screen with its simulated viewer, fault injection, and the
// thread the networks report from. Each network's own SDK lives in its own header, implements that
// network's interfaces from src/ads, and is reached through AdSim::Of(engine).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Random.h"
#include "core/System.h"
#include "core/Threads.h"

namespace slap {
class Engine;
}

namespace slap::adsim {

namespace admob {
class Sdk;
}
namespace orvia {
class Sdk;
}
namespace chartboost {
class Sdk;
}
namespace applovin {
class Sdk;
}
namespace audience {
class Sdk;
}

class ReportThread;

enum class Network { Admob, Orvia, Chartboost, Applovin, AudienceNetwork };
inline constexpr int kNetworkCount = 5;
const char* NetworkName(Network network);

enum class AdKind { Interstitial, RewardedVideo };

// How a full-screen advert ended for the viewer.
enum class Outcome { Watched, Skipped, Closed };

// What the simulated viewer does with a full-screen advert. Manual leaves it to the player in the
// window (CloseAdvert / SkipAdvert).
enum class UserPolicy { Watch, Skip, Close, Random, Manual };

// Misbehaviour seen in real SDKs: the chances are per report sequence, per show or per load.
struct FaultSwitches {
  double duplicateReports = 0;  // a report arrives twice
  double rewardAfterClose = 0;  // the reward report comes after the close report, late
  double rewardNever = 0;       // the reward report never comes
  double reversedOrder = 0;     // a sequence of reports arrives backwards
  // The reward report is held back until the next full-screen advert of the same network has
  // begun (or until heldRewardLimit seconds went by without one).
  double rewardAfterNextShow = 0;
  // A loaded advert fails to show; the network says so through its failure report.
  double showFailures = 0;
  // Seconds a loaded advert stays good; after that it is gone and must be loaded again
  // (0: good until shown).
  double advertLifetime = 0;
  // How late a late reward is. Kept below the shortest load, so a late reward still lands before
  // the next advert of the same network can be shown.
  double lateRewardSeconds = 0.3;
  double heldRewardLimit = 30;

  bool any() const {
    return duplicateReports > 0 || rewardAfterClose > 0 || rewardNever > 0 || reversedOrder > 0 ||
           rewardAfterNextShow > 0 || showFailures > 0 || advertLifetime > 0;
  }
  // Every switch on at a moderate rate (--ad-faults).
  static FaultSwitches Moderate();
};

struct NetworkConfig {
  double fillRate = 0.9;    // chance that a load finds an advert
  double minLatency = 0.4;  // seconds a load takes, drawn uniformly
  double maxLatency = 1.6;
  double advertSeconds = 5;        // length of a full-screen advert
  double skipAfterSeconds = 2;     // when a skipping viewer skips
  double closeAfterSeconds = 0.5;  // when a closing viewer closes
  // How long an interstitial plays before its close control appears (0: closable at once).
  double interstitialCloseDelay = 0;
  // A banner on screen loads a new advert this often, as real networks refresh theirs
  // (0: never).
  double bannerRefreshSeconds = 60;
  FaultSwitches faults;
  // Scripted: nothing happens by itself; the test completes loads, ends adverts and sends each
  // report.
  bool scripted = false;
};

// Why a load failed, and the message text the networks report for it.
enum class LoadFailure { None, InvalidIdentifier, Offline, NoFill };
const char* LoadFailureMessage(LoadFailure failure);
// The text of a loaded advert that could not be shown.
inline constexpr const char* kShowFailedMessage = "The advert could not be shown";

// The full-screen advert a viewer is looking at.
struct ShowingAdvert {
  uint64_t impression = 0;
  Network network = Network::Admob;
  AdKind kind = AdKind::Interstitial;
  double elapsed = 0;
  double length = 0;
  // Seconds into the advert from which the viewer may close it.
  double closableAfter = 0;
};

// One report of a sequence; the reward report is the one the reward faults act on. A report about
// a full-screen advert names its impression.
struct Report {
  std::function<void()> deliver;
  bool reward = false;
  uint64_t impression = 0;
};

class AdSim : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = static_cast<uint8_t>(Phase::FrameEnd);

  explicit AdSim(Engine& engine);
  ~AdSim() override;
  // The engine's simulated networks, made on first use; the ad controllers see them only once
  // they are installed.
  static AdSim& Of(Engine& engine);
  // Wires the simulated networks into the engine's ad controllers (SetAdNetworks).
  static AdSim& Install(Engine& engine);

  void Run(Phase phase) override;
  Engine& engine() const { return engine_; }

  // --- configuration --------------------------------------------------------------------------
  NetworkConfig& config(Network network) { return configs_[static_cast<int>(network)]; }
  void ForEachConfig(const std::function<void(NetworkConfig&)>& change);
  void SetUserPolicy(UserPolicy policy) { policy_ = policy; }
  UserPolicy userPolicy() const { return policy_; }
  void Seed(uint64_t seed) { random_.Seed(seed); }
  // Reports come from the report thread (the default) or, for plain single-threaded runs, from
  // the frame loop at the end of the frame. Either way never inside the call that caused them.
  // Without threads (the browser) the frame loop is the only way, and the default.
  enum class Delivery { ReportThread, FrameLoop };
  static constexpr Delivery kDefaultDelivery =
      kThreadsAvailable ? Delivery::ReportThread : Delivery::FrameLoop;
  void SetDelivery(Delivery delivery) { delivery_ = delivery; }
  // Deterministic: wait for the report thread after every hand-over, so a run with the same seed
  // sees the same reports in the same frames. On by default; a windowed run may switch it off.
  void SetDeterministic(bool on) { deterministic_ = on; }
  // Unlocked: not deterministic, and the report thread takes up to `maxDelayMicros` of real
  // time over each report, so reports land in whatever frame they happen to reach.
  void SetUnlocked(int maxDelayMicros);

  // --- identifiers ----------------------------------------------------------------------------
  // The identifiers each network issued (ad units, placements, game identifier, SDK key); a load
  // for any other fails as an invalid identifier, and the first such load of each is logged. By
  // default the test identifiers the game's scenes carry. A network with none issued (Chartboost,
  // whose locations are the game's own names) takes any non-empty one.
  void SetIdentifiers(Network network, std::set<std::string, std::less<>> identifiers);
  bool KnownIdentifier(Network network, const std::string& identifier);

  // --- the screen -----------------------------------------------------------------------------
  // The most recent full-screen advert still showing, if any.
  std::optional<ShowingAdvert> CurrentAdvert() const;
  size_t advertsShowing() const { return screen_.size(); }
  // Ends the current advert the way the viewer chose. False when nothing is showing.
  bool EndAdvert(Outcome outcome);
  // The player's close control: watched when the advert has run its length, else closed early.
  bool CloseAdvert();
  bool SkipAdvert() { return EndAdvert(Outcome::Skipped); }

  // --- the networks ---------------------------------------------------------------------------
  admob::Sdk& admob() { return *admob_; }
  orvia::Sdk& orvia() { return *orvia_; }
  chartboost::Sdk& chartboost() { return *chartboost_; }
  applovin::Sdk& applovin() { return *applovin_; }
  audience::Sdk& audience() { return *audience_; }

  // --- for the network simulations ------------------------------------------------------------
  double now() const { return now_; }
  bool online() const;
  bool Chance(double p);
  double Uniform(double lo, double hi);
  // Runs `work` on the frame loop `seconds` from now (at the end of a later frame).
  void After(double seconds, std::function<void()> work);
  // A load by `network` for `identifier`: in automatic mode the outcome is decided after a random
  // latency and handed to `done`; in scripted mode nothing happens until the test says.
  void StartLoad(Network network, std::string identifier, std::function<void(LoadFailure)> done);
  LoadFailure DecideLoad(Network network, const std::string& identifier);
  // Runs `expire` when an advert loaded now has outlived the network's advert lifetime (never
  // when there is none, or the network is scripted). The advert checks it is still the one.
  void ExpireLater(Network network, std::function<void()> expire);
  // Whether a loaded advert fails to show this time (never for a scripted network).
  bool ShowFails(Network network);
  // Puts a full-screen advert on the screen; `onEnd` gets the viewer's outcome. Reward reports
  // held back for the network's next show go out right after it began.
  uint64_t ShowFullScreen(Network network, AdKind kind, std::function<void(Outcome)> onEnd);
  // The impression number the next ShowFullScreen will get.
  uint64_t nextImpression() const { return impressions_ + 1; }
  // Delivers a sequence of reports, with the network's faults applied in automatic mode.
  void Emit(Network network, std::vector<Report> sequence);
  // Hands one report to the reporting thread.
  void Deliver(Network network, Report report);
  // Called on the reporting thread right after each report has been handed to its receiver
  // (tests use it to learn which report a completion answered).
  using ReportObserver = std::function<void(Network, bool reward, uint64_t impression)>;
  void SetReportObserver(ReportObserver observer) { observer_ = std::move(observer); }
  void Settle();
  std::thread::id reportThreadId() const;
  uint64_t reportsDelivered() const { return delivered_; }

 private:
  struct Timed {
    double due;
    uint64_t seq;
    std::function<void()> work;
  };
  struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct Advert {
    ShowingAdvert info;
    double started = 0;
    std::function<void(Outcome)> onEnd;
    bool ended = false;
  };
  void Finish(const std::shared_ptr<Advert>& advert, Outcome outcome);
  void Hold(Network network, std::vector<Report> reports);
  void ReleaseHeld(Network network);
  // Reward reports waiting for the network's next show, per network.
  struct Held {
    std::vector<Report> reports;
    uint64_t generation = 0;
  };

  Engine& engine_;
  NetworkConfig configs_[kNetworkCount];
  UserPolicy policy_ = UserPolicy::Watch;
  Delivery delivery_ = kDefaultDelivery;
  bool deterministic_ = true;
  Random random_{0x5eedad5};
  double now_ = 0;
  uint64_t seq_ = 0;
  uint64_t impressions_ = 0;
  uint64_t delivered_ = 0;
  std::priority_queue<Timed, std::vector<Timed>, Later> timeline_;
  ReportObserver observer_;
  Held held_[kNetworkCount];
  std::set<std::string, std::less<>> identifiers_[kNetworkCount];
  std::set<std::pair<int, std::string>> unknownLogged_;
  std::vector<std::shared_ptr<Advert>> screen_;
  std::unique_ptr<ReportThread> reporter_;
  std::unique_ptr<admob::Sdk> admob_;
  std::unique_ptr<orvia::Sdk> orvia_;
  std::unique_ptr<chartboost::Sdk> chartboost_;
  std::unique_ptr<applovin::Sdk> applovin_;
  std::unique_ptr<audience::Sdk> audience_;
};

}  // namespace slap::adsim
