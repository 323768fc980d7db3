// The "Customization" scene as a player uses it: part groups and suits stepped by their buttons,
// the groups a suit covers hidden and locked, the back control.
#include <string>
#include <vector>

#include "customization/customization_fixture.h"

namespace slap::testing {
namespace {

using CustomizationScene = CustomizationFixture;

// Order matters: entry 0 is the part worn when the scene opens.
const std::vector<std::string> kTorso = {"T-Shirt", "Hoodie", "Tank Top"};
// The groups a suit hides and locks. Each key is also the middle of its button names, as in
// BtnTorsoNext, so it must match the scene's objects.
const std::vector<std::string> kCoveredGroups = {"Torso", "Legs", "Shoes"};

TEST_F(CustomizationScene, OpensOnTheScenesChoicesWithNoSuit) {
  LoadCustomization();
  EXPECT_EQ(LinesStartingWith("Customization screen"), 0u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
      {"Hair", {"Short Hair", "Mohawk", "Cap", "Long Hair"}},
      {"Face", {"No Extras", "Beard", "Glasses"}},
      {"Torso", kTorso},
      {"Legs", {"Shorts", "Jeans", "Kilt"}},
      {"Shoes", {"Sneakers", "Boots", "Sandals"}}};
  // Each group opens on its first part: the label names it and, of the group's objects, it alone
  // is active.
  for (const auto& [key, parts] : groups) {
    EXPECT_EQ(Text("Text" + key), parts[0]) << key;
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(Shown(parts[i]), i == 0) << parts[i];
  }
  EXPECT_EQ(Text("TextSuit"), "NO SUIT");
  EXPECT_FALSE(Shown("Wrestler"));
  EXPECT_FALSE(Shown("Robe"));
}

TEST_F(CustomizationScene, ThreeAlternativesWrapBothWays) {
  LoadCustomization();
  Click("BtnFacePrevious");  // from index 0 back to the last
  EXPECT_EQ(Text("TextFace"), "Glasses");
  EXPECT_TRUE(Shown("Glasses"));
  EXPECT_FALSE(Shown("No Extras"));
  Click("BtnFaceNext");  // from the last on to index 0
  EXPECT_EQ(Text("TextFace"), "No Extras");
  EXPECT_TRUE(Shown("No Extras"));
  EXPECT_FALSE(Shown("Glasses"));
  EXPECT_EQ(screen().allParts[1].currentIndex, 0);
}

TEST_F(CustomizationScene, SuitsForwardsWearEachInTurnAndWrapToNone) {
  LoadCustomization();
  // Checks the covered groups' buttons and garments together. It looks for the first part of each
  // group, so it can be used only while Torso, Legs and Shoes are still on their opening choice.
  auto coveredLocked = [&](bool locked) {
    for (const std::string& key : kCoveredGroups) {
      EXPECT_EQ(Interactable("Btn" + key + "Next"), !locked) << key;
      EXPECT_EQ(Interactable("Btn" + key + "Previous"), !locked) << key;
    }
    EXPECT_EQ(Shown("T-Shirt"), !locked);
    EXPECT_EQ(Shown("Shorts"), !locked);
    EXPECT_EQ(Shown("Sneakers"), !locked);
    // The groups shown in a suit stay as they are.
    EXPECT_TRUE(Shown("Short Hair"));
    EXPECT_TRUE(Interactable("BtnHairNext"));
  };
  Click("BtnSuitNext");
  EXPECT_EQ(Text("TextSuit"), "WRESTLER");
  EXPECT_TRUE(Shown("Wrestler"));
  coveredLocked(true);
  Click("BtnSuitNext");
  EXPECT_EQ(Text("TextSuit"), "ROBE");
  EXPECT_TRUE(Shown("Robe"));
  EXPECT_FALSE(Shown("Wrestler"));
  coveredLocked(true);
  // The suit index runs 0, 1, 2 and back to 0, where 0 means no suit.
  Click("BtnSuitNext");
  EXPECT_EQ(Text("TextSuit"), "NO SUIT");
  EXPECT_FALSE(Shown("Robe"));
  EXPECT_EQ(screen().suitIndex, 0);
  coveredLocked(false);
}

TEST_F(CustomizationScene, SuitPreviousFromNoneWrapsToTheLastSuit) {
  LoadCustomization();
  Click("BtnSuitPrevious");
  EXPECT_EQ(Text("TextSuit"), "ROBE");
  EXPECT_TRUE(Shown("Robe"));
  EXPECT_FALSE(Shown("Wrestler"));
  EXPECT_FALSE(Shown("T-Shirt"));
  EXPECT_FALSE(Interactable("BtnTorsoNext"));
  // A locked group's button takes no click.
  Click("BtnTorsoNext");
  // An accepted click would have moved the label on to Hoodie.
  EXPECT_EQ(Text("TextTorso"), "T-Shirt");
}

TEST_F(CustomizationScene, AGroupChangedBeforeASuitComesBackAsItWas) {
  LoadCustomization();
  Click("BtnTorsoNext");
  ASSERT_TRUE(Shown("Hoodie"));
  Click("BtnSuitNext");
  EXPECT_FALSE(Shown("Hoodie"));
  EXPECT_FALSE(Shown("T-Shirt"));
  // From Wrestler, index 1, one step back is index 0, no suit, which shows the covered groups
  // again. The torso keeps its own choice meanwhile, so Hoodie returns rather than the opening
  // T-Shirt.
  Click("BtnSuitPrevious");
  EXPECT_TRUE(Shown("Hoodie"));
  EXPECT_FALSE(Shown("T-Shirt"));
  EXPECT_FALSE(Shown("Tank Top"));
  EXPECT_EQ(Text("TextTorso"), "Hoodie");
}

TEST_F(CustomizationScene, BackReturnsToMain) {
  // Stored before the screen loads, so both values are in place by the time Main starts.
  engine.prefs().SetInt(keys::setter, 1);
  engine.prefs().SetInt(keys::Level, 1);
  LoadCustomization();
  Click("BtnBack");
  // The new scene is checked after two frames, not straight after the click.
  Frames(2);
  EXPECT_EQ(engine.sceneName(), "Main");
}

}  // namespace
}  // namespace slap::testing
