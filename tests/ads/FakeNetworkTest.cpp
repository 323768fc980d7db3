// A network that is not the simulator: a scripted fake of the Orvia SDK, wired in through the
// interfaces alone, serves the facade's chains; a network that nothing wired in stops its
// controller's operation with a logged fault instead of crashing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetworks.h"
#include "ads/AdmobAdsController.h"
#include "ads/AdsManager.h"
#include "ads/OrviaAdsController.h"
#include "ads/sdk/OrviaSdk.h"
#include "core/Engine.h"
#include "core/Log.h"

namespace slap::testing {
namespace {

namespace orvia = sdk::orvia;

// Ready when the test says; a show records its callback and, if told to, finishes at once, inside
// the call, as some SDKs do.
class FakeOrvia : public orvia::Sdk {
 public:
  struct Advert : orvia::ShowAdPlacementContent {
    FakeOrvia* sdk = nullptr;
    std::string placement;
    void Show() override { Show(nullptr); }
    void Show(orvia::FinishCallback onFinish) override {
      sdk->shown.push_back(placement);
      if (sdk->finishAtOnce && onFinish) onFinish(orvia::ShowResult::Finished);
      sdk->lastFinish = std::move(onFinish);
    }
  };

  void Initialize(std::string id, bool) override { gameId = std::move(id); }
  bool IsReady(const std::string& placement) override {
    return !gameId.empty() && ready == placement;
  }
  std::shared_ptr<orvia::PlacementContent> GetPlacementContent(const std::string& p) override {
    if (!IsReady(p)) return nullptr;
    auto advert = std::make_shared<Advert>();
    advert->sdk = this;
    advert->placement = p;
    return advert;
  }

  std::string gameId, ready;
  bool finishAtOnce = false;
  std::vector<std::string> shown;
  orvia::FinishCallback lastFinish;
};

class FakeNetworkTest : public ::testing::Test {
 protected:
  FakeNetworkTest() {
    engine_.log().AddSink(log_);
    engine_.device().SetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    AdNetworks networks;
    networks.orvia = &orvia_;
    SetAdNetworks(engine_, networks);
    engine_.RegisterScene("Orvia", [](Engine& e) {
      e.CreateObject("OrviaAdsController").AddComponent<OrviaAdsController>().gameId = "fake-game";
    });
    engine_.LoadSceneNow("Orvia");
    engine_.Step(kFrame);
  }
  static constexpr double kFrame = 1.0 / 60.0;

  FakeOrvia orvia_;
  Engine engine_;
  Engine::Scope scope_{engine_};
  std::shared_ptr<CaptureSink> log_ = std::make_shared<CaptureSink>();
};

TEST_F(FakeNetworkTest, AFakeSdkServesTheChainAndItsReportStillWaitsForTheFrameLoop) {
  EXPECT_EQ(orvia_.gameId, "fake-game");
  orvia_.ready = "rewardedVideo";
  orvia_.finishAtOnce = true;
  int paid = 0;
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, [&paid] { ++paid; });
  EXPECT_EQ(orvia_.shown, std::vector<std::string>{"rewardedVideo"});
  // Finished inside the show: the controller carries the report over to the frame loop.
  EXPECT_EQ(paid, 0);
  engine_.Step(kFrame);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(log_->Contains("Rewarded ad finished successfully"));
  // The same report again pays nothing.
  orvia_.lastFinish(orvia::ShowResult::Finished);
  engine_.Step(kFrame);
  EXPECT_EQ(paid, 1);
}

TEST_F(FakeNetworkTest, ANetworkNothingWiredInLogsAFaultAndTheChainGoesOn) {
  // The AdMob controller, made on demand, finds no SDK when it starts: a logged fault, no crash.
  AdmobAdsController::Instance();
  engine_.Step(kFrame);
  EXPECT_TRUE(log_->Contains("AdMob SDK (no ad networks are wired in)"));
  // It has nothing loaded, so the facade's AdMob-first chain goes on to the fake.
  orvia_.ready = "video";
  AdsManager::ShowInterstitial(InterstitialAdPriority::Admob);
  EXPECT_EQ(orvia_.shown, std::vector<std::string>{"video"});
}

}  // namespace
}  // namespace slap::testing
