// Customizations on small screens of its own: the corner cases of the data (one alternative, no
// suits, only the no-suit entry) and screens that break the rules, which are refused by name.
#include <ostream>
#include <string>
#include <vector>

#include "customization/customization_fixture.h"
#include "scenes/MainSceneUi.h"

namespace slap::testing {
namespace {

// A screen of one group with `parts` alternatives (named "A0", "A1", ...) and suits named by
// `suits` (entry 0 without an object, the others with "S1", "S2", ...). The buttons are
// "Next", "Prev", "SuitNext", "SuitPrev"; the labels "Name" and "SuitName".
struct TinyScreen {
  int parts = 3;
  // An empty list means a screen with no suits at all, which differs from a list holding only the
  // no-suit entry.
  std::vector<std::string> suits;
  bool visibleInSuit = false;
  std::function<void(Customizations&)> spoil;  // breaks the data after wiring

  // Being callable with the engine lets LoadTiny take this struct in the same way as a plain
  // lambda that builds a scene.
  void operator()(Engine& e) const {
    SceneObject& canvas = ui::Rect(e, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));
    auto button = [&](const char* name, float x) -> UiButton& {
      return ui::Button(e, name, &canvas, {{0, 0}, {0, 0}, {x, 100}, {100, 100}}, ui::kDark, name,
                        30)
          .Require<UiButton>();
    };
    // Labels start as "-", so a test can tell that nothing has written to them.
    auto label = [&](const char* name, float y) -> UiText& {
      return ui::Text(ui::Rect(e, name, &canvas, {{0, 0}, {0, 0}, {0, y}, {300, 80}}), "-", 30,
                      ui::kWhite);
    };
    SceneObject& model = e.CreateObject("Model");
    auto& c = e.CreateObject("Screen").AddComponent<Customizations>();
    BodyPart g;
    g.bodyName = "Hair";
    for (int i = 0; i < parts; ++i) {
      g.bodyParts.emplace_back(&e.CreateObject("A" + std::to_string(i), &model));
    }
    g.nextBodyPart = &button("Next", 0);
    g.previosBodyPart = &button("Prev", 200);
    g.bodyNameDisplay = &label("Name", 300);
    g.visibleInSuit = visibleInSuit;
    // Stores a copy of g, so changes made to g after this line would not reach the screen.
    c.allParts.push_back(g);
    for (size_t s = 0; s < suits.size(); ++s) {
      // The first entry stands for wearing no suit and gets no object. Later entries need one, or
      // the screen is refused.
      SceneObject* object = s == 0 ? nullptr : &e.CreateObject("S" + std::to_string(s), &model);
      c.allSuits.push_back({suits[s], object});
    }
    c.nextSuit = &button("SuitNext", 400);
    c.previosSuit = &button("SuitPrev", 600);
    c.suitText = &label("SuitName", 500);
    // Runs last so that it sees the finished wiring and nothing overwrites the damage it does.
    if (spoil) spoil(c);
  }
};

using CustomizationData = CustomizationFixture;

TEST_F(CustomizationData, OneAlternativeStaysShownAndKeepsItsLabel) {
  LoadTiny(TinyScreen{.parts = 1});
  for (const char* button : {"Next", "Prev", "Next"}) {
    Click(button);
    EXPECT_TRUE(Shown("A0")) << button;
    EXPECT_EQ(Text("Name"), "A0") << button;
    // With a single alternative, a step in either direction has to end on index 0 again.
    EXPECT_EQ(screen().allParts[0].currentIndex, 0);
  }
}

TEST_F(CustomizationData, OnlyTheNoSuitEntryKeepsIndexZeroAndEveryGroupShown) {
  LoadTiny(TinyScreen{.suits = {"plain"}});
  EXPECT_EQ(Text("SuitName"), "plain");
  for (const char* button : {"SuitNext", "SuitPrev"}) {
    Click(button);
    EXPECT_EQ(screen().suitIndex, 0) << button;
    EXPECT_TRUE(Shown("A0")) << button;
    EXPECT_TRUE(Interactable("Next")) << button;
    EXPECT_EQ(Text("SuitName"), "plain");
  }
}

// The suit buttons and the label exist here, but with an empty suit list they get no listeners and
// the label keeps its initial text.
TEST_F(CustomizationData, NoSuitsLeaveTheSuitButtonsUnwiredAndTheLabelAlone) {
  LoadTiny(TinyScreen{});
  EXPECT_EQ(Obj("SuitNext").Require<UiButton>().listenerCount(), 0u);
  EXPECT_EQ(Obj("SuitPrev").Require<UiButton>().listenerCount(), 0u);
  Click("SuitNext");
  screen().ChangeSuit(false);  // called directly, it does nothing either
  EXPECT_EQ(Text("SuitName"), "-");
  EXPECT_EQ(screen().suitIndex, 0);
  EXPECT_TRUE(Shown("A0"));
}

TEST_F(CustomizationData, AGroupShownInASuitStaysShownAndUnlocked) {
  // The flag exempts the group from being hidden and from having its buttons locked while a suit
  // is worn, so stepping from A0 to A1 still works.
  LoadTiny(TinyScreen{.suits = {"none", "suit"}, .visibleInSuit = true});
  Click("SuitNext");
  EXPECT_TRUE(Shown("S1"));
  EXPECT_TRUE(Shown("A0"));
  EXPECT_TRUE(Interactable("Next"));
  Click("Next");
  EXPECT_EQ(Text("Name"), "A1");
}

// spoil damages a valid screen in one respect, and message is the expected log text after the
// common prefix.
struct BrokenCase {
  const char* name;
  std::function<void(Customizations&)> spoil;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it, failures would print the parameter as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

// Only the parameter interface is mixed in, because the fixture already derives from
// ::testing::Test and TestWithParam would add a second copy of that base.
class RefusedScreen : public CustomizationFixture,
                      public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(RefusedScreen, IsLoggedByGroupAndLeftAlone) {
  LoadTiny(TinyScreen{.suits = {"none", "suit"}, .spoil = GetParam().spoil});
  const std::string expected = std::string("Customization screen: ") + GetParam().message;
  // The count must be exactly one: the fault is reported, and not repeated.
  EXPECT_EQ(log->Count(expected), 1u) << ::testing::PrintToString(log->Lines());
  EXPECT_TRUE(screen().refused());
  // Nothing was wired or switched, and pressing everything changes nothing and breaks nothing.
  for (const char* button : {"Next", "Prev", "SuitNext", "SuitPrev"}) Click(button);
  // These calls bypass the unwired buttons, so the methods themselves have to do nothing on a
  // refused screen.
  screen().ChangeSuit(true);
  screen().NonSuitParts(false);
  EXPECT_EQ(Text("Name"), "-");
  EXPECT_EQ(Text("SuitName"), "-");
  EXPECT_EQ(LinesStartingWith("Missing object"), 0u);
}

// The default screen has three alternatives and these cases use two suits, so 3 and 2 are the
// first indices past the end. The case names become part of the test names, which allow neither
// spaces nor duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScreen,
    ::testing::Values(
        BrokenCase{"EmptyGroup", [](Customizations& c) { c.allParts[0].bodyParts.clear(); },
                   "group \"Hair\" has no alternatives"},
        BrokenCase{"IndexPastTheEnd", [](Customizations& c) { c.allParts[0].currentIndex = 3; },
                   "group \"Hair\": currentIndex 3 is outside 0..2"},
        BrokenCase{"NegativeIndex", [](Customizations& c) { c.allParts[0].currentIndex = -1; },
                   "group \"Hair\": currentIndex -1 is outside 0..2"},
        BrokenCase{"UnnamedGroupWithoutLabel",
                   [](Customizations& c) {
                     // With the name gone too, the message has to identify the group by its
                     // position, hence "group 0".
                     c.allParts[0].bodyName.clear();
                     c.allParts[0].bodyNameDisplay = nullptr;
                   },
                   "group 0 has no name label"},
        BrokenCase{"GroupWithoutNextButton",
                   [](Customizations& c) { c.allParts[0].nextBodyPart = nullptr; },
                   "group \"Hair\" has no next button"},
        BrokenCase{"SuitWithoutObject",
                   [](Customizations& c) { c.allSuits[1].suitParts = nullptr; },
                   "suit 1 \"suit\" has no suit object"},
        BrokenCase{"SuitIndexOutOfRange", [](Customizations& c) { c.suitIndex = 2; },
                   "suits: suitIndex 2 is outside 0..1"},
        BrokenCase{"SuitsWithoutLabel", [](Customizations& c) { c.suitText = nullptr; },
                   "suits: no name label"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST_F(CustomizationData, AnimationsWithoutATwoLayerAnimatorAreRefused) {
  LoadTiny([](Engine& e) {
    SceneObject& model = e.CreateObject("Model");
    auto& one = model.AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    // A single layer has only index 0, while the clip label reads layer 1.
    controller->layers.push_back({"Base Layer", {{"Idle", nullptr, 1, ""}}, {}, "Idle"});
    one.SetController(controller);
    auto& a = e.CreateObject("Steps").AddComponent<Animations>();
    a._player = &model;
    a._animClipName =
        &ui::Text(ui::Rect(e, "Clip", nullptr, ui::Fill({100, 100})), "-", 30, ui::kWhite);
    auto& b = e.CreateObject("Steps2").AddComponent<Animations>();
    // This component lacks both an animator on its model and a clip label, and both faults must be
    // logged: the check does not stop at the first one.
    b._player = &e.CreateObject("Bare");
  });
  EXPECT_EQ(log->Count("Customization screen: animations: the animator of Model has 1 layer(s), "
                       "the clip label reads layer 1"),
            1u);
  EXPECT_EQ(log->Count("Customization screen: animations: the model Bare has no animator"), 1u);
  EXPECT_EQ(log->Count("Customization screen: animations: no clip label"), 1u);
  // Steps has a label but was refused because of its animator, so the step request must leave the
  // label at "-".
  SendOperation(Obj("Steps"), "next");
  Frames(2);
  EXPECT_EQ(Text("Clip"), "-");
  EXPECT_EQ(LinesStartingWith("Missing object"), 0u);
}

}  // namespace
}  // namespace slap::testing
