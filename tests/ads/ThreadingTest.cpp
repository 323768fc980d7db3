#include <mutex>
#include <thread>
#include <vector>

#include "ads/AdsTestFixture.h"

namespace slap::testing {
namespace {

// Records which thread wrote each log line.
class ThreadSink : public LogSink {
 public:
  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(std::string(line), std::this_thread::get_id());
  }
  std::vector<std::pair<std::string, std::thread::id>> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::thread::id>> lines_;
};

// The networks run by themselves and report from their own thread.
class ThreadingTest : public AdsTest {
 protected:
  ThreadingTest() {
    engine.log().AddSink(threads_);
    sim_.ForEachConfig([](adsim::NetworkConfig& c) { c.fillRate = 1; });
    sim_.SetUserPolicy(adsim::UserPolicy::Watch);
  }

  // A completion that notes the thread it ran on.
  AdCompletion Noting(std::vector<std::thread::id>& out) {
    return [&out] { out.push_back(std::this_thread::get_id()); };
  }

  void ExpectEveryLineOnTheFrameLoop() {
    const auto lines = threads_->lines();
    EXPECT_FALSE(lines.empty());
    for (const auto& [line, id] : lines) EXPECT_EQ(id, engine.loopThread()) << line;
  }

  std::shared_ptr<ThreadSink> threads_ = std::make_shared<ThreadSink>();
};

TEST_F(ThreadingTest, HandlersAndCompletionsRunOnTheFrameLoop) {
  Load();
  Seconds(3);
  ASSERT_TRUE(Admob().IsRewardedVideoLoaded());
  ASSERT_TRUE(Orvia().IsRewardedVideoAvailable());
  ASSERT_NE(sim_.reportThreadId(), engine.loopThread());

  // The SDK itself calls its handlers on the reporting thread.
  std::vector<std::thread::id> sdkThreads;
  std::mutex sdkMutex;
  Admob().rewardBasedVideo->AddRewardedHandler([&](adsim::admob::Sender, adsim::admob::Reward) {
    std::lock_guard lock(sdkMutex);
    sdkThreads.push_back(std::this_thread::get_id());
  });

  std::vector<std::thread::id> admobRuns, orviaRuns, applovinRuns;
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Admob, Noting(admobRuns));
  Seconds(6);
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, Noting(orviaRuns));
  Seconds(6);
  Applovin().ShowRewardedVideo(Noting(applovinRuns));
  Seconds(6);
  Audience().ShowInterstitial();
  Seconds(6);

  ASSERT_EQ(admobRuns.size(), 1u);
  ASSERT_EQ(orviaRuns.size(), 1u);
  ASSERT_EQ(applovinRuns.size(), 1u);
  EXPECT_EQ(admobRuns[0], engine.loopThread());
  EXPECT_EQ(orviaRuns[0], engine.loopThread());
  EXPECT_EQ(applovinRuns[0], engine.loopThread());
  {
    std::lock_guard lock(sdkMutex);
    ASSERT_EQ(sdkThreads.size(), 1u);
    EXPECT_EQ(sdkThreads[0], sim_.reportThreadId());
  }
  // Every controller handled reports: each handler logs on the frame loop.
  EXPECT_EQ(Lines("awarded"), 1u);
  EXPECT_EQ(Lines("Rewarded ad finished successfully"), 1u);
  EXPECT_EQ(Lines("didInitialize: True"), 1u);
  EXPECT_EQ(Lines("Interstitial ad did close."), 1u);
  ExpectEveryLineOnTheFrameLoop();
}

// Without waiting for the reporting thread, reports land whenever they land; they are still
// handled on the frame loop only.
TEST_F(ThreadingTest, FreeRunningReportsStillArriveOnTheFrameLoop) {
  sim_.SetDeterministic(false);
  Load();
  std::vector<std::thread::id> runs;
  int frames = 0;
  while (!Admob().IsRewardedVideoLoaded() && frames++ < 600) Frames();
  ASSERT_TRUE(Admob().IsRewardedVideoLoaded());
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Admob, Noting(runs));
  Seconds(6);
  sim_.Settle();
  Frames();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], engine.loopThread());
  ExpectEveryLineOnTheFrameLoop();
}

}  // namespace
}  // namespace slap::testing
