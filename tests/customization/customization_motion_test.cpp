// The model on the customization screen: turned by a drag that starts on it, stepped through
// its animations with the clip's name shown.
#include <ostream>
#include <string>

#include "customization/customization_fixture.h"
#include "scenes/CustomizationModel.h"

namespace slap::testing {
namespace {

using CustomizationMotion = CustomizationFixture;

// Canvas y grows downwards: moving "up" on the screen is a negative canvas step.
struct DragCase {
  const char* name;
  // A step turns the model by 0.4 degrees for each canvas unit moved left or down, and by as much
  // the other way for right or up: {10, -5} gives -(10 + 5) * 0.4 = -6, while in {10, 10} the two
  // parts cancel.
  Vec2 canvasStep;
  float turn;  // degrees about the model's own vertical axis
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in DragCase's namespace; a
// failure then shows the case's name instead of raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}

class DragTurn : public CustomizationFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTurn, TurnsByTheSumOfBothMovementsTimesSensitivity) {
  LoadCustomization();
  const Vec2 start = ModelCenter();
  PressAt(start);
  ASSERT_TRUE(model().Require<DragToRotate>()._isRotating);
  // Read after the press, so that only the movement counts towards the turn.
  const float before = Yaw();
  MoveTo(start + GetParam().canvasStep);
  EXPECT_NEAR(DeltaAngle(before, Yaw()), GetParam().turn, 1e-3f);
  EXPECT_FLOAT_EQ(model().transform().localEulerAngles().x, 0);
  EXPECT_FLOAT_EQ(model().transform().localEulerAngles().z, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragTurn,
                         ::testing::Values(DragCase{"RightAndUp", {10, -5}, -6},
                                           DragCase{"RightAndDownEqually", {10, 10}, 0},
                                           DragCase{"Left", {-20, 0}, 8},
                                           DragCase{"Down", {0, 15}, 6}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                           // This becomes part of the test's name, so it must be unique in the
                           // suite and free of spaces and punctuation.
                           return info.param.name;
                         });

TEST_F(CustomizationMotion, ADragOffTheModelDoesNotTurnIt) {
  LoadCustomization();
  const Span row = ModelRow();
  // ModelRow returns left = kCanvasWidth and right = 0 when no pick hits, so a model that cannot
  // be found fails here instead of giving a meaningless point beside it.
  ASSERT_GT(row.right - row.left, 50);
  // ModelRow samples every 4 units, so the real edge can lie a little outside row.left; 60 units
  // clear it.
  const Vec2 off(row.left - 60, row.y);
  ASSERT_FALSE(OnModel(off));
  PressAt(off);
  MoveTo(off + Vec2(-40, 0));
  MoveTo(off + Vec2(-80, 30));
  ReleaseAt(off + Vec2(-80, 30));
  EXPECT_FALSE(model().Require<DragToRotate>()._isRotating);
  EXPECT_FLOAT_EQ(Yaw(), 0);
}

TEST_F(CustomizationMotion, ADragFromTheModelKeepsTurningOffItUntilRelease) {
  LoadCustomization();
  const Span row = ModelRow();
  const Vec2 start = row.middle();
  PressAt(start);
  const Vec2 outside(row.left - 100, start.y);
  ASSERT_FALSE(OnModel(outside));
  MoveTo(outside);
  // Both points share one y, so only the horizontal part counts, and leftwards is positive.
  const float turned = (start.x - outside.x) * DragToRotate::Sensitivity;
  EXPECT_NEAR(DeltaAngle(0, Yaw()), turned, 1e-2f);
  MoveTo(outside + Vec2(-10, 0));
  // Ten more units to the left add 10 * 0.4 = 4 degrees, although the pointer is off the model.
  EXPECT_NEAR(DeltaAngle(0, Yaw()), turned + 4, 1e-2f);
  ReleaseAt(outside + Vec2(-10, 0));
  const float released = Yaw();
  MoveTo(outside + Vec2(-60, 0));
  EXPECT_FLOAT_EQ(Yaw(), released);
  EXPECT_FALSE(model().Require<DragToRotate>()._isRotating);
}

TEST_F(CustomizationMotion, TheModelIsPickedOnlyWhereItStands) {
  LoadCustomization();
  EXPECT_TRUE(OnModel(ModelCenter()));
  // Nothing of the model under the rows of controls or beside it.
  const Vec2 button = Obj("BtnHairNext").Require<UiRect>().canvasRect().center();
  EXPECT_FALSE(OnModel(button));
  EXPECT_FALSE(OnModel({60, 700}));
  PressAt({60, 700});
  EXPECT_FALSE(model().Require<DragToRotate>()._isRotating);
}

TEST_F(CustomizationMotion, StepsThroughTheClipsOfTheSecondLayerBothWays) {
  LoadCustomization();
  const auto& clips = custom_scene::ShowcaseClips();
  ASSERT_GE(clips.size(), 4u);
  EXPECT_EQ(Text("TextAnim"), clips[0]);
  for (size_t i = 1; i < clips.size(); ++i) {
    Click("BtnAnimNext");
    EXPECT_EQ(Text("TextAnim"), clips[i]);
  }
  // One step past the last clip wraps to the first, and one step back from there wraps to the
  // last.
  Click("BtnAnimNext");
  EXPECT_EQ(Text("TextAnim"), clips[0]);
  Click("BtnAnimPrevious");
  EXPECT_EQ(Text("TextAnim"), clips.back());
  auto& steps = engine.RequireObjectOfType<Animations>();
  EXPECT_EQ(steps._currentClipName, clips.back());
  ASSERT_EQ(steps._currentClipInfo.size(), 1u);
  // The base layer keeps its own clip; the label follows layer 1 only.
  EXPECT_EQ(model().Require<Animator>().CurrentClip(0)->name, "Idle");
  EXPECT_EQ(LinesStartingWith("Missing object"), 0u);
}

}  // namespace
}  // namespace slap::testing
