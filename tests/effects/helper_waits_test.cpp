// The service's delayed actions: they act once when their wait is over, find their target only
// then, and are dropped with the service's object; waits stand still at time scale 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/ScaleBtnEffect.h"
#include "physics/Colliders.h"
#include "effects_fixture.h"

namespace slap::testing {
namespace {

// Starts delayed operations by name, steps frames to the edge of their wait and looks at the
// target objects before and after. Each pending action is a routine on the service, so
// routineCount() shows whether one is still waiting. The props are built after the service in a
// fixed order, which two tests rely on to reach the switched-off object by index. The log is kept
// for the whole test, across reloads, so an empty log vouches for every case so far.
class HelperWaits : public EffectsFixture {};

// Everything the delayed actions touch, on objects named after what they carry.
void Props(Engine& e) {
  // Longer than the waits used here, so a source that has gone silent was stopped and did not just
  // run out. The effect's 5 s below serve the same purpose.
  Sound(e, "Beep", 3);
  auto& fx = e.CreateObject("Sparks").AddComponent<ParticleEffect>();
  fx.duration = 5;
  auto& sprite = e.CreateObject("Sprite").AddComponent<SpriteRenderer>();
  // Red, so that a replaced tint can be told from one whose alpha alone changed.
  sprite.color = Color{1, 0, 0, 1};
  e.CreateObject("Box").AddComponent<BoxCollider>();
  e.CreateObject("Button").transform().SetLocalScale({2, 2, 1});
  // Created last: after Service, Beep, Sparks, Sprite, Box and Button it has index 6 in the
  // engine's object list.
  e.CreateObject("Hidden").SetActive(false);
}

// `acted` must be false until the wait is over. Where the wanted state is the resting one, as with
// a silent sound, `before` first starts the sound or effect so that stopping it shows.
struct WaitCase {
  const char* name;
  const char* op;
  OpArgs args;
  std::function<bool(HelperWaits&)> acted;
  std::function<void(HelperWaits&)> before = {};  // run right after the call
};

TEST_F(HelperWaits, EachActsOnceItsWaitIsOver) {
  // Every case waits 1 s.
  const std::vector<WaitCase> cases = {
      {"PlaySound",
       "PlaySound",
       {std::string("Beep"), 1.0f},
       [](HelperWaits& t) { return t.Obj("Beep").Require<AudioSource>().isPlaying(); }},
      {"StopSound",
       "StopSound",
       {std::string("Beep"), 1.0f},
       [](HelperWaits& t) { return !t.Obj("Beep").Require<AudioSource>().isPlaying(); },
       [](HelperWaits& t) { t.Obj("Beep").Require<AudioSource>().Play(); }},
      {"PlayParticle",
       "PlayParticle",
       {std::string("Sparks"), 1.0f},
       [](HelperWaits& t) { return t.Obj("Sparks").Require<ParticleEffect>().isPlaying(); }},
      {"StopParticle",
       "StopParticle",
       {std::string("Sparks"), 1.0f},
       [](HelperWaits& t) { return !t.Obj("Sparks").Require<ParticleEffect>().isPlaying(); },
       [](HelperWaits& t) { t.Obj("Sparks").Require<ParticleEffect>().Play(); }},
      {"SetSortingOrder",
       "SetSortingOrder",
       {std::string("Sprite"), 7, 1.0f},
       [](HelperWaits& t) { return t.Obj("Sprite").Require<SpriteRenderer>().sortingOrder == 7; }},
      {"SetAlphaColor replaces the tint",
       "SetAlphaColor",
       {std::string("Sprite"), 1.0f, 0.25f},
       [](HelperWaits& t) {
         // Green and blue go from 0 to 1, so the whole colour became white. This operation takes
         // its wait before the alpha: 1.0 is the wait, 0.25 the alpha.
         const Color c = t.Obj("Sprite").Require<SpriteRenderer>().color;
         return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 0.25f;
       }},
      {"enable_disable_collider",
       "enable_disable_collider",
       {std::string("Box"), false, 1.0f},
       [](HelperWaits& t) { return !t.Obj("Box").Require<BoxCollider>().enabled(); }},
      {"AddScaleBtn",
       "AddScaleBtn",
       {std::string("Button"), 1.0f},
       [](HelperWaits& t) { return t.Obj("Button").GetComponent<ScaleBtnEffect>() != nullptr; }},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage(Props);
    ASSERT_EQ(Call(c.op, c.args), 1);
    // Must come before the next check: without it the stop cases would already look done.
    if (c.before) c.before(*this);
    EXPECT_FALSE(c.acted(*this)) << "acted during the call";
    // 59 frames; the next one is the 60th and completes the second, so an action one frame early
    // or late fails.
    Seconds(1 - 1.0 / 60);
    EXPECT_FALSE(c.acted(*this)) << "acted before its wait was over";
    Frames();
    EXPECT_TRUE(c.acted(*this));
    EXPECT_EQ(service().routineCount(), 0) << "still waiting";
    // The message is built on failure alone, so front() is not reached with an empty log.
    EXPECT_TRUE(log->Lines().empty()) << log->Lines().front();
  }
}

TEST_F(HelperWaits, EnableDisableObjectsReachesASwitchedOffObject) {
  Stage(Props);
  // Fetched by index because a lookup by name does not find it while it is off. The name check
  // below guards the index against a changed order in Props.
  SceneObject& hidden = *engine.objects()[6];
  ASSERT_EQ(hidden.name(), "Hidden");
  // The binding stores a reference to the object itself, not its name, which is how a switched-off
  // target can be reached.
  Call("enable_disable_objects", {Ref<SceneObject>(&hidden), true, 0.5f});
  Seconds(0.5);
  EXPECT_TRUE(hidden.activeSelf());
  Call("enable_disable_objects", {Ref<SceneObject>(&hidden), false, 0.5f});
  Seconds(0.5);
  EXPECT_FALSE(hidden.activeSelf());
  // Name-addressed operations do not see it while it is off.
  Call("SetSortingOrder", {std::string("Hidden"), 3, 0});
  Frames();
  EXPECT_TRUE(Logged("scene object \"Hidden\""));
}

// Three waits of 1 s run together and each target changes at 0.5 s. An operation that looked its
// target up during the call would fail on Hidden and still change Sprite and Box. The references
// are taken beforehand because the names stop working midway.
TEST_F(HelperWaits, TheTargetIsLookedUpWhenTheWaitEnds) {
  Stage(Props);
  SceneObject& hidden = *engine.objects()[6];
  hidden.AddComponent<SpriteRenderer>();
  SceneObject& sprite = Obj("Sprite");
  SceneObject& box = Obj("Box");
  Call("SetSortingOrder", {std::string("Hidden"), 4, 1.0f});  // switched on during the wait
  Call("SetSortingOrder", {std::string("Sprite"), 4, 1.0f});  // switched off during the wait
  Call("enable_disable_collider", {std::string("Box"), false, 1.0f});  // renamed meanwhile
  Seconds(0.5);
  hidden.SetActive(true);
  sprite.SetActive(false);
  box.SetName("Crate");
  Seconds(0.5);
  // The two failed lookups fall due at the same time as this one and must not keep it from acting.
  EXPECT_EQ(hidden.Require<SpriteRenderer>().sortingOrder, 4);
  EXPECT_EQ(sprite.Require<SpriteRenderer>().sortingOrder, 0);
  EXPECT_TRUE(box.Require<BoxCollider>().enabled());
  EXPECT_TRUE(Logged("scene object \"Sprite\""));
  EXPECT_TRUE(Logged("scene object \"Box\""));
  // The service is still in business.
  Call("SetSortingOrder", {std::string("Hidden"), 9, 0});
  Frames();
  EXPECT_EQ(hidden.Require<SpriteRenderer>().sortingOrder, 9);
}

// A negative wait counts as zero, and even then nothing happens inside the call.
TEST_F(HelperWaits, AWaitOfZeroActsOnTheNextFrame) {
  for (float wait : {0.0f, -1.0f}) {
    SCOPED_TRACE(wait);
    Stage(Props);
    Call("SetSortingOrder", {std::string("Sprite"), 5, wait});
    EXPECT_EQ(Obj("Sprite").Require<SpriteRenderer>().sortingOrder, 0);
    Frames();
    EXPECT_EQ(Obj("Sprite").Require<SpriteRenderer>().sortingOrder, 5);
  }
}

TEST_F(HelperWaits, TwoPlaySoundsOfOneSilentSource) {
  // A 3 s sound: the first call starts it at 1 s; at 2 s it is still playing, so the second
  // leaves it alone rather than starting it over.
  Stage(Props);
  AudioSource& beep = Obj("Beep").Require<AudioSource>();
  Call("PlaySound", {std::string("Beep"), 1.0f});
  Call("PlaySound", {std::string("Beep"), 2.0f});
  Seconds(1);
  EXPECT_TRUE(beep.isPlaying());
  // playSerial() goes up with each start, so it would read 2 below if the sound had been started
  // over.
  EXPECT_EQ(beep.playSerial(), 1u);
  Seconds(1);
  EXPECT_TRUE(beep.isPlaying());
  EXPECT_EQ(beep.playSerial(), 1u);
  // The second wait is over, so the unchanged serial means that the call left the sound alone, not
  // that it is still pending.
  EXPECT_EQ(service().routineCount(), 0);
}

// After a reload, objects of the same names exist again and Obj finds the new ones. Since targets
// are looked up at the end of the wait, an action that outlived its service would reach them.
TEST_F(HelperWaits, PendingActionsDieWithTheServiceObject) {
  enum class End { Reload, SwitchOff };
  for (End end : {End::Reload, End::SwitchOff}) {
    SCOPED_TRACE(end == End::Reload ? "reload" : "service switched off");
    Stage(Props);
    Call("PlaySound", {std::string("Beep"), 1.0f});
    Call("SetSortingOrder", {std::string("Sprite"), 6, 1.0f});
    Call("AddScaleBtn", {std::string("Button"), 1.0f});
    Seconds(0.5);
    if (end == End::Reload) {
      engine.LoadSceneNow("Stage");
    } else {
      Obj("Service").SetActive(false);
    }
    // 2.5 s after the calls in total, well past the 1 s at which the actions were due.
    Seconds(2);
    EXPECT_FALSE(Obj("Beep").Require<AudioSource>().isPlaying());
    EXPECT_EQ(Obj("Sprite").Require<SpriteRenderer>().sortingOrder, 0);
    EXPECT_EQ(Obj("Button").GetComponent<ScaleBtnEffect>(), nullptr);
  }
}

TEST_F(HelperWaits, TimeScaleZeroFreezesTheWaits) {
  Stage(Props);
  Call("SetSortingOrder", {std::string("Sprite"), 2, 1.0f});
  Seconds(0.5);
  engine.time().timeScale = 0;
  // Five times the whole wait in frames. Afterwards the remaining 0.5 s is still needed and is
  // enough, so the wait neither ran on nor began again.
  Seconds(5);
  EXPECT_EQ(Obj("Sprite").Require<SpriteRenderer>().sortingOrder, 0);
  engine.time().timeScale = 1;
  Seconds(0.5);
  EXPECT_EQ(Obj("Sprite").Require<SpriteRenderer>().sortingOrder, 2);
}

TEST_F(HelperWaits, AddDragWaitsAndDoesNothing) {
  Stage(Props);
  SceneObject& button = Obj("Button");
  // Compared with the count after the wait, to show that no component was added.
  const size_t components = button.components().size();
  Call("AddDrag", {std::string("Button"), 1.0f});
  // The call does start a routine, which takes its full second and then ends without touching the
  // button.
  EXPECT_EQ(service().routineCount(), 1);
  Seconds(1);
  EXPECT_EQ(service().routineCount(), 0);
  EXPECT_EQ(button.components().size(), components);
  EXPECT_TRUE(Near(button.transform().localScale(), {2, 2, 1}));
  EXPECT_TRUE(log->Lines().empty());
  // Even a name that does not exist: it keeps no name to look up.
  Call("AddDrag", {std::string("Nobody"), 0});
  Frames();
  EXPECT_TRUE(log->Lines().empty());
}

// Both actions fall due on the same frame and the failing one was started first, so its error must
// not end the frame's remaining routines.
TEST_F(HelperWaits, MissingComponentEndsTheActionQuietlyForTheRest) {
  Stage(Props);
  Call("PlaySound", {std::string("Sprite"), 0});  // no audio source there
  Call("PlayParticle", {std::string("Sparks"), 0});
  Frames();
  EXPECT_TRUE(Logged("AudioSource"));
  EXPECT_TRUE(Obj("Sparks").Require<ParticleEffect>().isPlaying());
}

}  // namespace
}  // namespace slap::testing
