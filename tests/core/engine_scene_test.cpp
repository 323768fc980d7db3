// Scene loads: a background load replaces the scene at the start of a later frame, a load by build
// index at the end of this frame; objects kept across loads survive both with what they carry.
#include <ostream>
#include <string>

#include "core/engine_fixture.h"

namespace slap::testing {
namespace {

class Cargo : public Behaviour {};

Routine TickEveryFrame(Probe* p) {
  for (;;) {
    co_await NextFrame();
    p->Note("tick");
  }
}

enum class LoadKind { Background, ByIndex };
void PrintTo(LoadKind k, std::ostream* os) {
  *os << (k == LoadKind::Background ? "Background" : "ByIndex");
}

class SceneLoad : public EngineTest, public ::testing::WithParamInterface<LoadKind> {
 protected:
  static constexpr uint64_t kLoadFrame = 5;

  void BuildFirstAndSecond() {
    Register("First", [this](Engine& e) {
      AddProbe(e.CreateObject("Old"));
      SceneObject& keeper = e.CreateObject("Keeper");
      Probe& k = AddProbe(keeper);
      k.onCreate = [](Probe& p) { p.engine().DontDestroyOnLoad(p.object()); };
      k.onStart = [](Probe& p) { p.StartRoutine(TickEveryFrame(&p)); };
      keeper.AddComponent<Cargo>();
      AddProbe(e.CreateObject("KeeperChild", &keeper));
      AddProbe(e.CreateObject("Loader")).onFrame = [this](Probe& p) {
        if (p.engine().time().frameCount != kLoadFrame) return;
        if (GetParam() == LoadKind::Background) {
          p.engine().LoadSceneAsync("Second");
        } else {
          p.engine().LoadScene(p.engine().SceneIndex("Second"));
        }
        p.Note("asked");
      };
    });
    Register("Second", [this](Engine& e) { AddProbe(e.CreateObject("New")); });
    engine.LoadSceneNow("First");
  }
};

TEST_P(SceneLoad, ReplacesAtItsPointOfTheFrameAndKeepsKeptObjects) {
  BuildFirstAndSecond();
  SceneObject* keeper = &Object("Keeper");
  Ref<SceneObject> keeperRef = keeper;
  RunUntilFrame(kLoadFrame);
  ASSERT_EQ(journal.FrameOf("Loader.asked"), kLoadFrame);

  if (GetParam() == LoadKind::Background) {
    // Nothing changes in the frame that asked.
    EXPECT_EQ(engine.sceneName(), "First");
    EXPECT_NE(engine.Find("Old"), nullptr);
    EXPECT_EQ(journal.Count("New.OnCreate"), 0u);
    Frames(1);
    EXPECT_EQ(journal.FrameOf("Old.OnDestroy"), kLoadFrame + 1);
    EXPECT_EQ(journal.FrameOf("New.OnCreate"), kLoadFrame + 1);
    // Replaced at the start of the frame: the new scene starts and ticks in that frame, and the
    // old one gets no tick in it.
    EXPECT_EQ(journal.FrameOf("New.OnStart"), kLoadFrame + 1);
    EXPECT_GE(journal.IndexAt(kLoadFrame + 1, "New.OnFrame"), 0);
    EXPECT_LT(journal.IndexOf("Old.OnDestroy"), journal.IndexOf("New.OnCreate"));
    EXPECT_EQ(journal.IndexAt(kLoadFrame + 1, "Old.OnFrame"), -1);
  } else {
    // The rest of the frame ran for the old scene, then the new one was built.
    EXPECT_EQ(engine.sceneName(), "Second");
    EXPECT_GE(journal.IndexAt(kLoadFrame, "Old.OnInterfacePass"), 0);
    EXPECT_LT(journal.IndexAt(kLoadFrame, "Old.OnInterfacePass"), journal.IndexOf("Old.OnDestroy"));
    EXPECT_EQ(journal.FrameOf("Old.OnDestroy"), kLoadFrame);
    EXPECT_EQ(journal.FrameOf("New.OnCreate"), kLoadFrame);
    Frames(1);
    EXPECT_EQ(journal.FrameOf("New.OnStart"), kLoadFrame + 1);
  }
  EXPECT_EQ(engine.sceneName(), "Second");
  EXPECT_EQ(engine.sceneBuildIndex(), 1);
  EXPECT_EQ(engine.Find("Old"), nullptr);
  EXPECT_EQ(engine.Find("Loader"), nullptr);
  Frames(3);

  // The kept object, its child, its components and its routine carried on untouched.
  ASSERT_TRUE(keeperRef);
  EXPECT_EQ(engine.Find("Keeper"), keeper);
  ASSERT_NE(engine.Find("KeeperChild"), nullptr);
  EXPECT_EQ(keeper->components().size(), 2u);
  EXPECT_NE(keeper->GetComponent<Cargo>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Cargo>(), keeper->GetComponent<Cargo>());
  EXPECT_EQ(keeper->Require<Probe>().routineCount(), 1);
  for (const char* name : {"Keeper", "KeeperChild"}) {
    const std::string n = name;
    EXPECT_EQ(journal.Count(n + ".OnCreate"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnStart"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnDisable"), 0u) << n;
    EXPECT_EQ(journal.Count(n + ".OnDestroy"), 0u) << n;
  }
  for (uint64_t f = 2; f <= frame(); ++f) {
    EXPECT_GE(journal.IndexAt(f, "Keeper.tick"), 0) << "no routine tick in frame " << f;
  }

  // And another load keeps it again.
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(engine.Find("Keeper"), keeper);
  EXPECT_EQ(journal.Count("Keeper.OnCreate"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Core, SceneLoad,
                         ::testing::Values(LoadKind::Background, LoadKind::ByIndex),
                         [](const auto& info) {
                           return std::string(info.param == LoadKind::Background ? "Background"
                                                                                 : "ByIndex");
                         });

TEST_F(EngineTest, UnknownScenesAreRefusedAndLogged) {
  Load([&](Engine& e) { AddProbe(e.CreateObject("Stays")); });
  engine.LoadSceneAsync("Nowhere");
  engine.LoadScene(7);
  engine.LoadScene(-1);
  Frames(2);
  EXPECT_EQ(engine.sceneName(), "Test");
  EXPECT_NE(engine.Find("Stays"), nullptr);
  EXPECT_TRUE(log->Contains("Scene \"Nowhere\" is not registered"));
  EXPECT_TRUE(log->Contains("Scene build index 7 is not registered"));
  EXPECT_TRUE(log->Contains("Scene build index -1 is not registered"));
}

// A destroy asked for just before the scene is replaced at once: the object goes with the scene,
// once, and the pending destroy does not touch it again.
TEST_F(EngineTest, DestroyPendingWhenTheSceneIsReplacedNow) {
  Register("Next", [this](Engine& e) { AddProbe(e.CreateObject("Fresh")); });
  Load([&](Engine& e) {
    SceneObject& doomed = e.CreateObject("Doomed");
    AddProbe(doomed);
    AddProbe(e.CreateObject("DoomedChild", &doomed));
  });
  Frames(1);
  engine.Destroy(Object("Doomed"));
  engine.LoadSceneNow("Next");
  Frames(2);
  EXPECT_EQ(journal.Count("Doomed.OnDestroy"), 1u);
  EXPECT_EQ(journal.Count("DoomedChild.OnDestroy"), 1u);
  EXPECT_NE(engine.Find("Fresh"), nullptr);
  EXPECT_EQ(engine.liveObjectCount(), 1u);
}

// Replacing the scene at once from inside a frame or a scene load would pull the objects out from
// under the pass that is running; the engine waits for the end of the frame instead.
class LoadNowInsideAPass : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadNowInsideAPass, WaitsForTheEndOfTheFrame) {
  const bool fromCreation = GetParam();
  Register("Next", [this](Engine& e) { AddProbe(e.CreateObject("Fresh")); });
  const uint64_t askFrame = fromCreation ? 0 : 2;
  Load([&](Engine& e) {
    Probe& asker = AddProbe(e.CreateObject("Asker"));
    AddProbe(e.CreateObject("Later"));
    auto ask = [askFrame](Probe& p) {
      if (p.engine().time().frameCount != askFrame) return;
      p.engine().LoadSceneNow("Next");
      p.Note("asked");
    };
    if (fromCreation) {
      asker.onCreate = ask;
    } else {
      asker.onFrame = ask;
    }
  });
  const uint64_t replaceFrame = fromCreation ? 1 : 2;
  RunUntilFrame(replaceFrame);
  EXPECT_EQ(journal.Count("Asker.asked"), 1u);
  EXPECT_EQ(engine.sceneName(), "Next");
  EXPECT_TRUE(log->Contains("\"Next\" asked to load at once during a frame"));
  // The frame ran to its end for the old scene before it went.
  EXPECT_GE(journal.IndexAt(replaceFrame, "Later.OnInterfacePass"), 0);
  EXPECT_LT(journal.IndexAt(replaceFrame, "Later.OnInterfacePass"),
            journal.IndexOf("Later.OnDestroy"));
  EXPECT_EQ(journal.FrameOf("Fresh.OnCreate"), replaceFrame);
  Frames(1);
  EXPECT_EQ(journal.FrameOf("Fresh.OnStart"), replaceFrame + 1);
}

INSTANTIATE_TEST_SUITE_P(Core, LoadNowInsideAPass, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "FromCreationStep" : "FromFrameTick");
});

}  // namespace
}  // namespace slap::testing
