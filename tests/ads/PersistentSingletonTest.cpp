#include "ads/AdsTestFixture.h"
#include "ads/PersistentSingleton.h"

namespace slap::testing {
namespace {

class SingletonTest : public AdsTest {
 protected:
  SingletonTest() { Scripted(); }
};

template <class T>
class EveryController : public SingletonTest {};
using ControllerTypes =
    ::testing::Types<AdmobAdsController, OrviaAdsController, ChartboostAdsController,
                     ApplovinAdsController, AudienceNetworkController>;
TYPED_TEST_SUITE(EveryController, ControllerTypes);

// A reloaded scene brings a second copy of every controller; each copy destroys its own object
// in its creation step, and the first instance carries on.
TYPED_TEST(EveryController, CopyInReloadedSceneDiesAtCreation) {
  this->Load();
  TypeParam& first = TypeParam::Instance();
  EXPECT_TRUE(first.object().keptAcrossLoads());
  EXPECT_EQ(TypeParam::RegisteredInstance(), &first);

  this->engine.LoadSceneNow("Ads");
  const auto& all = this->engine.template ObjectsOfType<TypeParam>();
  ASSERT_EQ(all.size(), 2u);
  auto* copy = static_cast<TypeParam*>(all[0] == &first ? all[1] : all[0]);
  EXPECT_TRUE(copy->created());
  EXPECT_TRUE(copy->object().destroyPending());
  Ref<TypeParam> copyRef(copy);

  this->Frames();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(this->engine.template ObjectsOfType<TypeParam>().size(), 1u);
  EXPECT_EQ(&TypeParam::Instance(), &first);
  EXPECT_EQ(this->engine.template FindObjectOfType<TypeParam>(), &first);
}

TEST_F(SingletonTest, FirstAdmobInstanceKeepsAdvertsCountersAndCompletionAcrossReloads) {
  Load();
  AdmobAdsController& admob = Admob();
  Simulated(admob.interstitial)->CompleteLoad();
  Simulated(admob.rewardBasedVideo)->CompleteLoad();
  admob.interRecheckCounter = 2;
  admob.bannerRecheckCounter = 1;
  CompletionProbe probe;
  admob.ShowRewardBasedVideo(probe.Make());
  const auto interstitial = Simulated(admob.interstitial);
  const size_t interstitialsBefore = sim_.admob().interstitialsMade();
  const int rewardedLoadsBefore = Simulated(admob.rewardBasedVideo)->loadRequests();

  for (int reload = 0; reload < 3; ++reload) {
    engine.LoadSceneNow("Ads");
    Frames();
  }
  EXPECT_EQ(&Admob(), &admob);
  EXPECT_EQ(Simulated(admob.interstitial), interstitial);
  EXPECT_TRUE(admob.IsInterstitialLoaded());
  EXPECT_EQ(admob.interRecheckCounter, 2);
  EXPECT_EQ(admob.bannerRecheckCounter, 1);
  // The copies never got to their start step, which would have requested adverts.
  EXPECT_EQ(sim_.admob().interstitialsMade(), interstitialsBefore);
  EXPECT_EQ(Simulated(admob.rewardBasedVideo)->loadRequests(), rewardedLoadsBefore);

  // The completion handed over before the reloads is still the one the reward pays.
  sim_.EndAdvert(adsim::Outcome::Watched);
  Frames();
  EXPECT_EQ(probe.runs, 1);
}

TEST_F(SingletonTest, FirstRequestWithoutAnyInSceneCreatesAnUnnamedKeptObject) {
  Load("Empty");
  EXPECT_EQ(AdmobAdsController::RegisteredInstance(), nullptr);
  const size_t before = engine.liveObjectCount();

  AdmobAdsController& admob = Admob();
  EXPECT_EQ(engine.liveObjectCount(), before + 1);
  EXPECT_EQ(admob.object().name(), "");
  EXPECT_TRUE(admob.object().keptAcrossLoads());
  EXPECT_TRUE(admob.created());
  EXPECT_EQ(admob.interstitialAndroidID, "");
  EXPECT_EQ(AdmobAdsController::RegisteredInstance(), &admob);
  // Asking again is a lookup, not another object.
  EXPECT_EQ(&Admob(), &admob);
  EXPECT_EQ(engine.liveObjectCount(), before + 1);

  Ref<AdmobAdsController> ref(&admob);
  Load("Empty");
  Load("Ads");
  EXPECT_TRUE(ref);
  EXPECT_EQ(&Admob(), &admob);
  // The scene's own controller arrived second and went.
  EXPECT_EQ(engine.ObjectsOfType<AdmobAdsController>().size(), 1u);
}

TEST_F(SingletonTest, AfterDestructionItIsAbsentThenCreatedAnew) {
  Load("Empty");
  OrviaAdsController& first = Orvia();
  Ref<OrviaAdsController> ref(&first);
  engine.Destroy(first.object());
  Frames();
  EXPECT_FALSE(ref);
  EXPECT_EQ(OrviaAdsController::RegisteredInstance(), nullptr);

  OrviaAdsController& second = Orvia();
  EXPECT_TRUE(second.object().keptAcrossLoads());
  EXPECT_EQ(OrviaAdsController::RegisteredInstance(), &second);
  EXPECT_EQ(engine.ObjectsOfType<OrviaAdsController>().size(), 1u);
}

TEST_F(SingletonTest, AfterDestructionTheSceneCopyIsFoundAndKept) {
  Load();
  ChartboostAdsController& first = Chartboost();
  engine.Destroy(first.object());
  Frames();
  ASSERT_EQ(ChartboostAdsController::RegisteredInstance(), nullptr);

  // The next scene asks for the instance while it is still being built, before its own
  // controller's creation step: the search finds that controller, and it lasts.
  ChartboostAdsController* seen = nullptr;
  extra_ = [&seen](Engine&) { seen = &ChartboostAdsController::Instance(); };
  engine.LoadSceneNow("Ads");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->object().name(), kChartboostObjectName);
  EXPECT_TRUE(seen->object().keptAcrossLoads());
  EXPECT_FALSE(seen->object().destroyPending());
  extra_ = nullptr;
  Ref<ChartboostAdsController> ref(seen);
  Load("Empty");
  EXPECT_TRUE(ref);
  EXPECT_EQ(&Chartboost(), seen);
}

TEST_F(SingletonTest, EachEngineHasItsOwnInstance) {
  Load("Empty");
  AdmobAdsController& mine = Admob();
  Engine other;
  AdmobAdsController* theirs = nullptr;
  {
    Engine::Scope scope(other);
    EXPECT_EQ(AdmobAdsController::RegisteredInstance(), nullptr);
    theirs = &AdmobAdsController::Instance();
  }
  Engine::Scope back(engine);
  EXPECT_NE(theirs, &mine);
  EXPECT_EQ(&theirs->engine(), &other);
  EXPECT_EQ(&Admob(), &mine);
}

}  // namespace
}  // namespace slap::testing
