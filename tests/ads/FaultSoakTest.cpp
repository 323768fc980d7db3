#include <map>
#include <vector>

#include "ads/AdsTestFixture.h"
#include "core/Random.h"
#include "platform/adsim/AdOptions.h"

namespace slap::testing {
namespace {

// Calls for the bottom banner at start, as the match controller does.
class BannerAtStart : public Behaviour {
 public:
  void OnStart() override { AdsManager::ShowAdmobBanner(1); }
};

// 2,000 rewarded-video requests through the facade with every fault switch on, scene reloads and
// owners dying in between, and connection drops; with the reports in step with the frames, and
// with the report thread delivering at its own times.
class FaultSoak : public AdsTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr int kRequests = 2000;
  static constexpr int kOwnersPerScene = 3;

  FaultSoak() : AdsTest(2024) {
    sim_.Seed(99);
    sim_.SetUserPolicy(adsim::UserPolicy::Random);
    sim_.ForEachConfig([](adsim::NetworkConfig& c) {
      c.faults = adsim::FaultSwitches::Moderate();
      c.fillRate = 0.8;
    });
    if (GetParam()) sim_.SetUnlocked(adsim::kUnlockedReportDelayMicros);
    extra_ = [](Engine& e) {
      e.CreateObject("Match").AddComponent<BannerAtStart>();
      for (int i = 0; i < kOwnersPerScene; ++i) {
        e.CreateObject("Owner").AddComponent<CompletionOwner>();
      }
    };
    // Right after a reward report has been handed to its controller, queue a look at what it
    // paid: it runs on the frame loop just after the controller handled that report. The report
    // names the advert it is about, however late it comes.
    sim_.SetReportObserver([this](adsim::Network, bool reward, uint64_t impression) {
      if (reward) engine.Post([this, impression] { RewardHandled(impression); });
    });
  }

  struct Request {
    Ref<CompletionOwner> owner;
    int runs = 0;           // times the completion ran at all
    int paidAlive = 0;      // times it reached its living owner
    bool rewarded = false;  // a reward report for its video arrived
    adsim::Network network = adsim::Network::Admob;
    int show = 0;  // its network's shows so far, this one included
  };

  void RewardHandled(uint64_t impression) {
    auto it = showing_.find(impression);
    if (it == showing_.end()) return;
    Request& r = requests_[static_cast<size_t>(it->second)];
    r.rewarded = true;
    if (r.owner) {
      ++rewardsWhileAlive_;
      // A report later than the completions a controller keeps owed finds its video's let go.
      if (static_cast<size_t>(shows_[r.network] - r.show) > RewardedShows::kEarlierKept) {
        ++tooLate_;
      } else if (r.runs != 1 || r.paidAlive != 1) {
        ++unpaid_;
      }
    }
  }

  void Ask(Random& rng) {
    std::vector<CompletionOwner*> owners;
    for (Component* c : engine.ObjectsOfType<CompletionOwner>()) {
      if (!c->object().destroyPending()) owners.push_back(static_cast<CompletionOwner*>(c));
    }
    if (owners.empty()) return;
    CompletionOwner* owner =
        owners[static_cast<size_t>(rng.Range(0, static_cast<int>(owners.size())))];
    const size_t id = requests_.size();
    requests_.push_back({Ref<CompletionOwner>(owner)});
    const auto before = sim_.CurrentAdvert();
    const auto priority =
        rng.Range(0, 2) == 0 ? RewardedVideoAdPriority::Admob : RewardedVideoAdPriority::Orvia;
    AdsManager::ShowRewardedVideo(priority, [this, id, ref = Ref<CompletionOwner>(owner)] {
      ++requests_[id].runs;
      ref->Paid();
      ++requests_[id].paidAlive;
    });
    const auto after = sim_.CurrentAdvert();
    if (after && (!before || after->impression != before->impression)) {
      showing_[after->impression] = static_cast<int>(id);
      requests_[id].network = after->network;
      requests_[id].show = ++shows_[after->network];
      ++shown_;
    }
  }

  std::vector<Request> requests_;
  std::map<uint64_t, int> showing_;  // request by the impression that showed it
  std::map<adsim::Network, int> shows_;
  int tooLate_ = 0;
  int shown_ = 0;
  int rewardsWhileAlive_ = 0;
  int unpaid_ = 0;
};

TEST_P(FaultSoak, EveryCompletionRunsAtMostOnceAndOnlyForItsOwnVideoAndLivingOwner) {
  Load();
  Random rng(5);
  while (requests_.size() < static_cast<size_t>(kRequests)) {
    // From a quick second tap to a few seconds later: both land on and off showing adverts.
    Frames(rng.Range(1, 360));
    const int roll = rng.Range(0, 100);
    if (roll < 4) {
      engine.LoadSceneAsync("Ads");
    } else if (roll < 7) {
      auto& owners = engine.ObjectsOfType<CompletionOwner>();
      if (!owners.empty()) engine.Destroy(owners[0]->object());
    } else if (roll < 9) {
      SetOnline(false);
      Frames(rng.Range(30, 200));
      SetOnline(true);
    } else {
      Ask(rng);
    }
  }
  Seconds(20);
  sim_.Settle();  // an unlocked report thread may still hold a few
  Frames(2);

  int ran = 0, ranForTheDead = 0;
  for (const Request& r : requests_) {
    EXPECT_LE(r.runs, 1);
    // Nothing pays without a reward report for its own video.
    if (r.runs > 0) {
      EXPECT_TRUE(r.rewarded);
    }
    ran += r.runs;
    ranForTheDead += r.runs - r.paidAlive;
  }
  EXPECT_EQ(unpaid_, 0) << "a reward arrived while the owner lived, but it was not paid once";
  // A completion that outlived its owner stopped on the logged fault, touching nothing.
  size_t faults = 0;
  for (const std::string& line : log->Lines()) {
    if (line.find("CompletionOwner (destroyed)") != std::string::npos) ++faults;
    EXPECT_EQ(line.find("queued report stopped"), std::string::npos) << line;
  }
  EXPECT_EQ(faults, static_cast<size_t>(ranForTheDead));
  EXPECT_LE(sim_.admob().mostLiveBanners(), 1);

  // The soak really went through the cases it is about.
  EXPECT_EQ(requests_.size(), static_cast<size_t>(kRequests));
  EXPECT_GT(shown_, 300);
  EXPECT_GT(rewardsWhileAlive_, 100);
  EXPECT_GT(ranForTheDead, 0);
  EXPECT_GT(static_cast<size_t>(ran), Lines("awarded") / 2);
  EXPECT_GT(sim_.admob().bannersMade(), 20u);
  std::printf(
      "soak: %d shown, %d paid, %d for owners already gone, %d rewards too late, %zu "
      "banners\n",
      shown_, ran, ranForTheDead, tooLate_, sim_.admob().bannersMade());
}

INSTANTIATE_TEST_SUITE_P(Ads, FaultSoak, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Unlocked" : "Locked");
});

}  // namespace
}  // namespace slap::testing
