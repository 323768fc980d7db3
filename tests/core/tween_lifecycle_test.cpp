// Tween lifetimes: stop-all, destroyed targets, scene loads, time scale 0, the update order of the
// two families, and callbacks that stop or start tweens or fail on a missing object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/tween_fixture.h"

namespace slap::testing {
namespace {

class TweenLifecycle : public TweenFixture {
 protected:
  RotateToArgs Spin() {
    RotateToArgs args;
    args.z = 90;
    args.duration = 1;
    args.loop = LoopMode::PingPong;
    return args;
  }
};

TEST_F(TweenLifecycle, StopAllStopsDurationTweensMidWayAndLeavesLoopedOnesRunning) {
  SceneObject& camera = Make("Main Camera");
  SceneObject& label = Make("TextGood");
  UiImage& bar = Make("Bar").AddComponent<UiImage>();
  SceneObject& idle = Make("Btn");
  int completions = 0;
  auto done = [&] { ++completions; };
  tweens.MoveLocal(camera, {2.43f, 2.13f, -3.83f}, 1).OnComplete(done);
  tweens.RotateLocal(camera, {16.85f, -30.2f, -1.916f}, 1).OnComplete(done);
  TweenHandle fill = tweens.Fill(bar, 0, 1);
  fill.OnComplete(done);
  tweens.ScaleY(label, 0, 1).SetDelay(2).OnComplete(done);  // still waiting for its delay
  tweens.RotateTo(idle, Spin()).OnComplete(done);
  StepSeconds(0.5);

  tweens.StopAll();
  EXPECT_EQ(tweens.durationCount(), 0u);
  EXPECT_EQ(tweens.loopedCount(), 1u);
  EXPECT_FALSE(fill.alive());
  const Vec3 position = camera.transform().localPosition();
  const Vec3 angles = camera.transform().localEulerAngles();
  const float amount = bar.fillAmount();
  const float spun = idle.transform().localEulerAngles().z;
  EXPECT_GT(amount, 0.0f);
  EXPECT_LT(amount, 1.0f);

  StepSeconds(3.25);
  EXPECT_EQ(camera.transform().localPosition(), position);  // stays where it stopped
  EXPECT_EQ(camera.transform().localEulerAngles(), angles);
  EXPECT_EQ(bar.fillAmount(), amount);
  EXPECT_EQ(label.transform().localScale(), Vec3(1));
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(SameAngle(idle.transform().localEulerAngles().z, spun));  // 3.75 s: still going
  EXPECT_TRUE(SameAngle(idle.transform().localEulerAngles().z, 22.5f));
}

TEST_F(TweenLifecycle, ATweenOnADestroyedTargetEndsQuietly) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  SceneObject& holder = Make("holder");
  UiImage& image = Make("image", &holder).AddComponent<UiImage>();
  SceneObject& waiting = Make("waiting");
  int calls = 0;
  auto count = [&] { ++calls; };
  tweens.MoveLocalX(a, 5, 1).OnComplete(count).OnUpdate([&](float) { ++calls; });
  tweens.RotateTo(b, Spin()).OnComplete(count);
  tweens.Fill(image, 0, 1).OnComplete(count);
  TweenHandle late = tweens.Scale(waiting, Vec3(0), 1);
  late.SetDelay(0.5f).OnComplete(count);
  StepSeconds(0.25);
  calls = 0;
  engine.Destroy(a);
  engine.Destroy(b);
  engine.Destroy(holder);  // the image goes with its object
  engine.Destroy(waiting);
  StepSeconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.durationCount(), 0u);
  EXPECT_EQ(tweens.loopedCount(), 0u);
  EXPECT_FALSE(late.alive());
  late.SetEase(Ease::InBack).SetDelay(1).Stop();  // a handle of an ended tween does nothing
  EXPECT_FALSE(log->Contains("Missing object"));
}

TEST_F(TweenLifecycle, ASceneLoadFreesTheTweensOfTheObjectsThatGo) {
  engine.RegisterScene("Main", [](Engine& e) {
    SceneObject& o = e.CreateObject("Btn");
    RotateToArgs args;
    args.z = 10;
    args.loop = LoopMode::Restart;
    e.System<Tweens>().RotateTo(o, args);
    e.System<Tweens>().MoveLocalY(o, 3, 10);
  });
  SceneObject& kept = Make("Ads");
  engine.DontDestroyOnLoad(kept);
  tweens.ScaleX(kept, 2, 10);
  engine.LoadSceneNow("Main");
  EXPECT_EQ(tweens.durationCount(), 2u);
  EXPECT_EQ(tweens.loopedCount(), 1u);
  engine.LoadSceneNow("Main");  // a reload: the new scene's two, and the kept object's one
  EXPECT_EQ(tweens.durationCount(), 2u);
  EXPECT_EQ(tweens.loopedCount(), 1u);
  StepSeconds(1);
  EXPECT_NEAR(engine.Find("Btn")->transform().localPosition().y, 3 * 0.19f, 1e-4f);
}

TEST_F(TweenLifecycle, TimeScaleZeroFreezesBothFamiliesDelaysAndCallbacks) {
  SceneObject& o = Make("o");
  SceneObject& idle = Make("idle");
  int updates = 0;
  tweens.MoveLocalX(o, 1, 1).SetEase(Ease::Linear).OnUpdate([&](float) { ++updates; });
  TweenHandle delayed = tweens.MoveLocalY(o, 1, 1);
  delayed.SetDelay(0.5f).SetEase(Ease::Linear);
  tweens.RotateTo(idle, Spin());
  StepSeconds(0.25);
  engine.time().timeScale = 0;
  const int before = updates;
  StepSeconds(5);
  EXPECT_EQ(updates, before);
  EXPECT_NEAR(o.transform().localPosition().x, 0.25f, 1e-4f);
  EXPECT_EQ(o.transform().localPosition().y, 0.0f);
  EXPECT_EQ(delayed.elapsed(), 0.0f);
  EXPECT_TRUE(SameAngle(idle.transform().localEulerAngles().z, 22.5f));
  engine.time().timeScale = 1;
  StepSeconds(0.5);
  EXPECT_NEAR(o.transform().localPosition().x, 0.75f, 1e-4f);
  EXPECT_NEAR(o.transform().localPosition().y, 0.25f, 1e-4f);
  EXPECT_TRUE(SameAngle(idle.transform().localEulerAngles().z, 67.5f));
}

TEST_F(TweenLifecycle, LoopedTweensStepFirstSoADurationTweenWinsTheFramesBothTouch) {
  SceneObject& o = Make("o");
  ScaleToArgs pulse;
  pulse.to = Vec3(5);
  pulse.duration = 2;
  tweens.ScaleTo(o, pulse);
  tweens.Scale(o, Vec3(0), 1).SetEase(Ease::Linear);
  StepSeconds(0.5);
  // The duration tween's value, from where the loop's first step had put the scale.
  EXPECT_NEAR(o.transform().localScale().x, (1 + 4.0f / 120) * 0.5f, 1e-4f);
  StepSeconds(1);
  // Once the one-off scale is over, the loop shows its own value again (1.5 s of 2: 4).
  EXPECT_NEAR(o.transform().localScale().x, 4, 1e-4f);
}

TEST_F(TweenLifecycle, ACallbackMayStopAllTweensIncludingItsOwn) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  SceneObject& idle = Make("idle");
  int completions = 0;
  tweens.RotateTo(idle, Spin());
  tweens.MoveLocalX(a, 1, 1).OnUpdate([&](float p) {
    if (p > 0.5f) tweens.StopAll();
  });
  tweens.MoveLocalX(b, 1, 1).OnComplete([&] { ++completions; });
  StepSeconds(2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.durationCount(), 0u);
  EXPECT_EQ(tweens.loopedCount(), 1u);
  // a passed half way in frame 18 and stopped everything before b's step of that frame.
  EXPECT_NEAR(a.transform().localPosition().x, Evaluate(Ease::OutQuad, 18.0f / 60), 1e-5f);
  EXPECT_NEAR(b.transform().localPosition().x, Evaluate(Ease::OutQuad, 17.0f / 60), 1e-5f);
}

TEST_F(TweenLifecycle, CallbacksMayStartTweensStopThemselvesAndReplaceThemselves) {
  SceneObject& o = Make("o");
  std::vector<SceneObject*> many;
  for (int i = 0; i < 300; ++i) many.push_back(&Make("m"));
  int chained = 0;
  // A completion that starts enough tweens to grow the table while its own slot is in use.
  tweens.MoveLocalX(o, 1, 0.5f).OnComplete([&] {
    for (SceneObject* m : many) tweens.ScaleY(*m, 0, 0.5f).OnComplete([&] { ++chained; });
    tweens.MoveLocalX(o, 0, 0.5f);
  });
  // An update that stops its own tween: no completion after it.
  bool stoppedCompleted = false;
  TweenHandle self = tweens.ScaleX(o, 3, 1);
  self.OnUpdate([&](float) { self.Stop(); }).OnComplete([&] { stoppedCompleted = true; });
  // An update that replaces itself through its handle while it runs, and still reads its own
  // captures afterwards.
  int second = 0;
  std::vector<std::string> seen;
  TweenHandle swap = tweens.MoveLocalY(o, 1, 1);
  swap.OnUpdate([&, tag = std::string("the first update, long enough to live on the heap")](float) {
    swap.OnUpdate([&](float) { ++second; });
    seen.push_back(tag);
  });

  StepSeconds(0.5);
  EXPECT_EQ(tweens.durationCount(), 1u + 300 + 1);  // the swapper, the 300, the way back
  StepSeconds(0.5);
  EXPECT_EQ(chained, 300);
  EXPECT_EQ(o.transform().localPosition().x, 0.0f);
  EXPECT_EQ(many.back()->transform().localScale().y, 0.0f);
  EXPECT_FALSE(stoppedCompleted);
  // It stopped after its first step (out-quad at 1/60 of the way) and stayed there.
  EXPECT_NEAR(o.transform().localScale().x, 1 + 2 * Evaluate(Ease::OutQuad, 1.0f / 60), 1e-5f);
  EXPECT_EQ(seen, std::vector<std::string>{"the first update, long enough to live on the heap"});
  EXPECT_EQ(second, 59);
}

TEST_F(TweenLifecycle, AMissingObjectInACallbackIsLoggedAndThePassGoesOn) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  Ref<SceneObject> gone;
  int completions = 0;
  tweens.MoveLocalX(a, 1, 0.25f).OnUpdate([&](float) { gone->SetActive(false); }).OnComplete([&] {
    ++completions;
  });
  tweens.MoveLocalX(b, 1, 0.25f).OnComplete([&] { ++completions; });
  StepSeconds(0.25);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(a.transform().localPosition().x, 1.0f);
  EXPECT_EQ(b.transform().localPosition().x, 1.0f);
  EXPECT_TRUE(log->Contains("Missing object"));
  EXPECT_TRUE(log->Contains("tween update"));
}

TEST_F(TweenLifecycle, AHandleNeverReachesALaterTweenInItsOldSlot) {
  SceneObject& o = Make("o");
  TweenHandle old = tweens.MoveLocalX(o, 1, 0.1f);
  StepSeconds(0.2);
  EXPECT_FALSE(old.alive());
  TweenHandle next = tweens.MoveLocalX(o, 5, 1);  // takes the freed slot
  old.Stop();
  old.SetDelay(3).OnComplete([] { FAIL() << "an old handle reached the new tween"; });
  EXPECT_TRUE(next.alive());
  StepSeconds(1);
  EXPECT_EQ(o.transform().localPosition().x, 5.0f);
  EXPECT_EQ(&CurrentTweens(), &tweens);
  TweenHandle none;  // a handle that never named a tween
  none.SetEase(Ease::Linear).Stop();
  EXPECT_FALSE(none.alive());
}

}  // namespace
}  // namespace slap::testing
