// References and lookups: Ref reads absent once its target is destroyed (at the end of the frame),
// a per-engine singleton slot, lookups by name (active objects only) and by type (the index).
#include <functional>
#include <ostream>
#include <string>

#include "core/engine_fixture.h"

namespace slap::testing {
namespace {

// Builds small scenes and steps them frame by frame to pin down when a reference or a lookup
// starts and stops finding its object. Scenes are set up inside Load, and probe hooks sample state
// during a tick and note it in the journal. Assertions placed after Frames see what is left
// between frames, so most expectations depend on the exact number of frames run so far. The name
// cases each build their own scene and hand back the object the search must return.
class Target : public Behaviour {};

// The shape of a persistent singleton: a class-level instance, kept per engine.
class Manager;
// The slot holds a Ref, not a raw pointer: Manager has no code that clears it, so it reads absent
// only because the Ref notices the destroy.
struct ManagerSlot {
  Ref<Manager> instance;
};
class Manager : public Behaviour {
 public:
  void OnCreate() override {
    Ref<Manager>& slot = engine().ClassState<ManagerSlot>().instance;
    // The first Manager wins, and a later one leaves the slot alone while that one exists. Once it
    // is destroyed the slot reads absent, so the next Manager created can claim it.
    if (!slot) slot = this;
  }
  // Goes through the current engine, whereas OnCreate uses the engine its own object belongs to.
  // The test that holds two engines therefore reads each slot through ClassState on the engine it
  // means.
  static Ref<Manager>& Instance() { return Engine::Current().ClassState<ManagerSlot>().instance; }
};

class LookupTest : public EngineTest {};

TEST_F(LookupTest, RefIsThereForTheRestOfTheFrameThenReadsAbsent) {
  Ref<Target> target;
  Ref<Behaviour> asBase;
  Ref<SceneObject> object, child;
  bool seenInFrame = false, seenInLateFrame = false;
  Load([&](Engine& e) {
    SceneObject& t = e.CreateObject("Target");
    target = &t.AddComponent<Target>();
    asBase = target;
    object = &t;
    child = &e.CreateObject("Child", &t);
    Probe& holder = AddProbe(e.CreateObject("Holder"));
    holder.onFrame = [&](Probe& p) {
      // Frame 1 passes untouched, so the test can first check that the references are present; the
      // destroy comes in frame 2.
      if (p.engine().time().frameCount != 2) return;
      p.engine().Destroy(*object);
      // Sampled after the Destroy call in the same tick. The child was never destroyed by name,
      // and reading the name shows the component is still usable, not just non-null.
      seenInFrame = target && object && child && target->name() == "Target";
    };
    holder.onLateFrame = [&](Probe& p) {
      if (p.engine().time().frameCount == 2) seenInLateFrame = static_cast<bool>(target);
    };
  });
  Frames(1);
  ASSERT_TRUE(target && asBase && object && child);
  EXPECT_EQ(asBase.get(), target.get());
  Frames(1);
  EXPECT_TRUE(seenInFrame);
  EXPECT_TRUE(seenInLateFrame);
  EXPECT_FALSE(target);
  EXPECT_FALSE(asBase);
  EXPECT_FALSE(object);
  EXPECT_FALSE(child);
  EXPECT_EQ(target.get(), nullptr);
  EXPECT_TRUE(target == nullptr);
  // Copies taken after the destroy are absent too.
  Ref<Behaviour> late = target;
  // Copying an absent Ref, here also converting it to the base type, must not bring back the old
  // pointer.
  EXPECT_FALSE(late);
  // Only Holder is left: Child went with its parent Target.
  EXPECT_EQ(engine.liveObjectCount(), 1u);
}

TEST_F(LookupTest, SingletonSlotReadsAbsentAfterItsObjectIsDestroyed) {
  Manager* first = nullptr;
  Load([&](Engine& e) {
    first = &e.CreateObject("Ads").AddComponent<Manager>();
    e.CreateObject("Ads copy").AddComponent<Manager>();
    AddProbe(e.CreateObject("Reader")).onFrame = [&](Probe& p) {
      p.Note(Manager::Instance() ? "present" : "absent");
    };
  });
  // This reference is kept across the frames below and must go on naming the same slot that a
  // fresh ClassState call returns.
  Ref<Manager>& slot = engine.ClassState<ManagerSlot>().instance;
  EXPECT_EQ(slot.get(), first);

  // Another engine keeps its own slot.
  {
    Engine other;
    EXPECT_FALSE(other.ClassState<ManagerSlot>().instance);
    Manager& theirs = other.CreateObject("Ads").AddComponent<Manager>();
    EXPECT_EQ(other.ClassState<ManagerSlot>().instance.get(), &theirs);
    // Filling the other engine's slot must not have touched this one.
    EXPECT_EQ(slot.get(), first);
  }

  Frames(1);
  // Asked for between frames 1 and 2, so the object goes at the end of frame 2.
  engine.Destroy(first->object());
  Frames(1);  // the reader still sees it in the frame of the destroy
  EXPECT_FALSE(slot);
  EXPECT_FALSE(engine.ClassState<ManagerSlot>().instance);
  Frames(1);
  // The reader notes once a frame: present in frames 1 and 2, absent in frame 3.
  EXPECT_EQ(journal.Count("Reader.present"), 2u);
  EXPECT_EQ(journal.FrameOf("Reader.absent"), 3u);
}

struct NameCase {
  const char* name;
  // Builds the scene; returns the object Find("Sounds") must give, or nullptr.
  std::function<SceneObject*(Engine&)> build;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class NameLookup : public LookupTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameLookup, FindsOnlyActiveObjects) {
  SceneObject* expected = nullptr;
  Load([&](Engine& e) { expected = GetParam().build(e); });
  EXPECT_EQ(engine.Find("Sounds"), expected);
  // Guard returns false when its body fails, so found tells whether Require returned at all. The
  // inner check runs only if it did.
  const bool found =
      engine.Guard("lookup", [&] { EXPECT_EQ(&engine.Require("Sounds"), expected); });
  EXPECT_EQ(found, expected != nullptr);
  EXPECT_EQ(log->Contains("scene object \"Sounds\""), expected == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Core, NameLookup,
    ::testing::Values(NameCase{"Active", [](Engine& e) { return &e.CreateObject("Sounds"); }},
                      NameCase{"SelfInactive",
                               [](Engine& e) -> SceneObject* {
                                 // The third argument creates the object switched off.
                                 e.CreateObject("Sounds", nullptr, false);
                                 return nullptr;
                               }},
                      NameCase{"ParentInactive",
                               [](Engine& e) -> SceneObject* {
                                 // Sounds is itself switched on here; only its parent is off, so
                                 // the search has to judge the whole chain of parents.
                                 e.CreateObject("Sounds",
                                                &e.CreateObject("Folder", nullptr, false));
                                 return nullptr;
                               }},
                      NameCase{"InactiveThenActive",
                               [](Engine& e) {
                                 // The switched-off object comes first, so a search that gave up
                                 // at the first matching name would miss the active one.
                                 e.CreateObject("Sounds", nullptr, false);
                                 return &e.CreateObject("Sounds");
                               }},
                      NameCase{"SwitchedOff",
                               [](Engine& e) -> SceneObject* {
                                 e.CreateObject("Sounds").SetActive(false);
                                 return nullptr;
                               }},
                      NameCase{"DestroyPending",
                               [](Engine& e) -> SceneObject* {
                                 // No frame runs between this and the search, so the object still
                                 // exists. A pending destroy already hides it from Find, while a
                                 // Ref to it would still read present.
                                 e.Destroy(e.CreateObject("Sounds"));
                                 return nullptr;
                               }},
                      NameCase{"OtherName",
                               [](Engine& e) -> SceneObject* {
                                 // The name is a prefix of the one searched for; only a full match
                                 // counts.
                                 e.CreateObject("Sound");
                                 return nullptr;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTest, TypeLookupFindsActiveObjectsAndFollowsDestroys) {
  Manager *asleep = nullptr, *awake = nullptr;
  Load([&](Engine& e) {
    asleep = &e.CreateObject("Asleep", nullptr, false).AddComponent<Manager>();
    awake = &e.CreateObject("Awake").AddComponent<Manager>();
    e.CreateObject("Other").AddComponent<Target>();
  });
  // The sleeping Manager was created first, yet the search passes over it. ObjectsOfType, by
  // contrast, lists both, active or not.
  EXPECT_EQ(engine.FindObjectOfType<Manager>(), awake);
  EXPECT_EQ(engine.ObjectsOfType<Manager>().size(), 2u);
  EXPECT_EQ(engine.ObjectsOfType<Target>().size(), 1u);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
  EXPECT_FALSE(engine.Guard("lookup", [&] { engine.RequireObjectOfType<Probe>(); }));
  EXPECT_TRUE(log->Contains("Probe (no active object has one)"))
      << ::testing::PrintToString(log->Lines());

  Frames(1);
  engine.Destroy(awake->object());
  EXPECT_EQ(engine.FindObjectOfType<Manager>(), nullptr);  // the only active one is going
  Frames(1);
  // The destroyed Manager has left the index and the sleeping one remains, still unseen by
  // FindObjectOfType until it is switched on.
  EXPECT_EQ(engine.ObjectsOfType<Manager>().size(), 1u);
  asleep->object().SetActive(true);
  EXPECT_EQ(engine.FindObjectOfType<Manager>(), asleep);

  Manager& added = engine.CreateObject("Added").AddComponent<Manager>();
  EXPECT_EQ(engine.ObjectsOfType<Manager>().size(), 2u);
  asleep->object().SetActive(false);
  // With asleep off again, the search must fall through to the newer Manager.
  EXPECT_EQ(engine.FindObjectOfType<Manager>(), &added);

  Register("Empty", [](Engine&) {});
  // Called between frames, so the scene is replaced at once and the index must be empty without
  // another frame.
  engine.LoadSceneNow("Empty");
  EXPECT_TRUE(engine.ObjectsOfType<Manager>().empty());
  EXPECT_TRUE(engine.ObjectsOfType<Target>().empty());
}

// Looks up a neighbour as it goes, as a destructor that lets go of something might.
class Looker : public Behaviour {
 public:
  // Points at a variable of the test. It must be set before the component is destroyed and must
  // outlive it, because the destructor writes through it without a check.
  Target** seen = nullptr;
  ~Looker() override { *seen = object().GetComponent<Target>(); }
};

TEST_F(LookupTest, ComponentLookupsAnswerForTheComponentsThereNow) {
  SceneObject* o = nullptr;
  Target* target = nullptr;
  Load([&](Engine& e) {
    o = &e.CreateObject("Holder");
    target = &o->AddComponent<Target>();
  });
  // Asked before it is there, and after.
  EXPECT_EQ(o->GetComponent<Manager>(), nullptr);
  // Asked twice so that a remembered "not there" answer could be used. Adding the component next
  // must drop that answer.
  EXPECT_EQ(o->GetComponent<Manager>(), nullptr);
  Manager& manager = o->AddComponent<Manager>();
  // More types, asked over and over, than the object keeps answers for.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o->GetComponent<Manager>(), &manager);
    EXPECT_EQ(o->GetComponent<Target>(), target);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    // Target was added before Manager, and both are Behaviours, so the order of adding decides.
    EXPECT_EQ(o->GetComponent<Behaviour>(), target);  // the first that is one
    EXPECT_EQ(o->GetComponent<Component>(), target);
    EXPECT_EQ(o->GetComponent<Looker>(), nullptr);
  }
  // Components go first to last with their object: one that looks back finds none of the gone.
  Target* seenByLooker = target;
  // The variable starts out as target, so a null at the end proves both that the destructor ran
  // and that its lookup found nothing.
  o->AddComponent<Looker>().seen = &seenByLooker;
  EXPECT_EQ(o->GetComponent<Target>(), target);
  engine.Destroy(*o);
  Frames(1);
  EXPECT_EQ(seenByLooker, nullptr);
}

}  // namespace
}  // namespace slap::testing
