// The player's turn: the meter's step, the release that fixes the slap, the gate and readiness
// that decide whether a release counts, and the rating label's flash.
#include "duel_fixture.h"

namespace slap::testing {
namespace {

class PowerMeter : public DuelFixture {
 protected:
  void SetUp() override {
    StartDuel();
    player().SliderFlag = false;  // steps only when a test makes one
  }
  // One meter step from `value` with the direction preference at `direction`.
  void StepFrom(float value, int32_t direction) {
    slider().SetValue(value);
    engine.prefs().SetInt(keys::Slider, direction);
    player().PowerBarController();
  }
};

TEST_F(PowerMeter, StepTable) {
  struct Case {
    float from;
    int32_t direction;
    float value;  // after the step
    int32_t sliderAfter;
    int32_t power;  // PlayerPowerValue
    const char* rating;
  };
  const Case cases[] = {
      {0, 0, 4, 1, 2, "TextBad"},      // the minimum turns the meter rising
      {200, 1, 196, 0, 2, "TextBad"},  // the maximum turns it falling
      {64, 1, 68, 1, 34, "TextGood"},  // 68: the lowest good
      {62, 1, 66, 1, 33, "TextGood"},
      {26, 1, 30, 1, 15, "TextBad"},
      {30, 1, 34, 1, 17, "TextBad"},      // 34: the highest bad
      {31, 1, 35, 1, 17, "TextGood"},     // 35: the lowest good
      {74, 0, 70, 0, 35, "TextGood"},     // 70: the highest good
      {67, 1, 71, 1, 35, "TextPerfect"},  // 71: the lowest perfect
      {96, 1, 100, 1, 50, "TextPerfect"},
      {100, 1, 104, 1, 48, "TextPerfect"},  // folded: 200 - 104
      {134, 0, 130, 0, 35, "TextGood"},
      {98.5f, 1, 102.5f, 1, 49, "TextPerfect"},  // 102 folds to 98 (not 97.5 to 97)
      {100.9f, 1, 104.9f, 1, 48, "TextPerfect"},
      {198, 1, 200, 1, 0, "TextBad"},  // clamped at the maximum; turns falling next step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    StepFrom(c.from, c.direction);
    EXPECT_FLOAT_EQ(slider().value(), c.value);
    EXPECT_EQ(gc().PlayerPowerValue, c.power);
    EXPECT_EQ(gc().TextPowerStatus, c.rating);
    EXPECT_EQ(gc().TextHandle->Require<UiText>().text, std::to_string(c.power));
    EXPECT_EQ(Pref(keys::Slider), c.sliderAfter);
  }
  // At the maximum the next step turns falling.
  player().PowerBarController();
  EXPECT_EQ(Pref(keys::Slider), 0);
  EXPECT_FLOAT_EQ(slider().value(), 196);
}

TEST_F(PowerMeter, ShownNumberCarriesTheBonusTheStoredPowerDoesNot) {
  engine.prefs().SetInt(keys::SlapPowerBooster, 7);
  StepFrom(56, 1);  // 60: power 30
  EXPECT_EQ(gc().PlayerPowerValue, 30);
  EXPECT_EQ(gc().TextHandle->Require<UiText>().text, "37");
}

TEST_F(PowerMeter, EmptyRangeEndsEachStepFallingWithoutMoving) {
  slider().minValue = 50;
  slider().maxValue = 50;
  for (int32_t direction : {0, 1}) {
    StepFrom(50, direction);
    EXPECT_EQ(Pref(keys::Slider), 0);
    EXPECT_FLOAT_EQ(slider().value(), 50);
  }
}

TEST_F(PowerMeter, DirectionOtherThanZeroOrOneFreezesTheMeter) {
  StepFrom(56, 1);
  const std::string shown = gc().TextHandle->Require<UiText>().text;
  for (int32_t odd : {2, -1, 7}) {
    gc().TextPowerStatus = "unchanged";
    StepFrom(120, odd);
    EXPECT_FLOAT_EQ(slider().value(), 120);
    EXPECT_EQ(Pref(keys::Slider), odd);
    EXPECT_EQ(gc().TextPowerStatus, "unchanged");
    EXPECT_EQ(gc().PlayerPowerValue, 30);
    EXPECT_EQ(gc().TextHandle->Require<UiText>().text, shown);
  }
}

TEST_F(PowerMeter, RunsFourUnitsEveryPhysicsStep) {
  slider().SetValue(0);
  engine.prefs().SetInt(keys::Slider, 0);
  player().SliderFlag = true;
  Run(1.0);  // 50 physics steps of 0.02 s
  EXPECT_FLOAT_EQ(slider().value(), 200);
  Run(0.5);
  EXPECT_FLOAT_EQ(slider().value(), 100);
  EXPECT_EQ(Pref(keys::Slider), 0);
}

TEST_F(PowerMeter, ReleaseFixesThePowerWorkedValues) {
  struct Case {
    float value;
    int32_t bonus;
    int32_t power;
  };
  const Case cases[] = {{0, 0, 0},   {68, 0, 34},     {100, 0, 50}, {130, 0, 35},
                        {200, 0, 0}, {100.9f, 0, 50}, {60, 7, 37},  {101, 0, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Load();
    Frames(1);
    Click("BtnTabToPlay");
    Run(3.1);
    engine.prefs().SetInt(keys::SlapPowerBooster, c.bonus);
    ReleaseAt(c.value);
    EXPECT_EQ(gc().PlayerPowerValue, c.power);
    EXPECT_FALSE(player().SliderFlag);
    EXPECT_FALSE(player().PlayerReady);
    EXPECT_EQ(playerAnim().currentState(0).rfind("Slap", 0), 0u) << playerAnim().currentState(0);
    EXPECT_FLOAT_EQ(slider().value(), c.value);  // stopped where it was read
  }
}

TEST_F(PowerMeter, ReleaseFlashesTheLastRating) {
  const struct {
    float before;
    int32_t direction;
    const char* label;
  } cases[] = {{4, 0, "TextBad"},
               {64, 1, "TextGood"},
               {96, 1, "TextPerfect"},
               {134, 0, "TextGood"},
               {196, 1, "TextBad"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    Frames(1);
    Click("BtnTabToPlay");
    Run(3.1);
    player().SliderFlag = false;
    StepFrom(c.before, c.direction);
    TapNow();
    Run(0.4);
    for (const char* label : {"TextBad", "TextGood", "TextPerfect"}) {
      EXPECT_EQ(Obj(label).transform().localScale().y, std::string(label) == c.label ? 1.0f : 0.0f)
          << label;
    }
  }
}

TEST_F(PowerMeter, ReleaseIgnoredWhileTheGateIsShutOrThePlayerIsNotReady) {
  struct Case {
    int32_t gate;
    bool ready;
  };
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.gate);
    engine.prefs().SetInt(keys::TapToSlap, c.gate);
    player().PlayerReady = c.ready;
    player().SliderFlag = true;
    const std::string state = playerAnim().currentState(0);
    const float before = slider().value();
    TapNow();
    Frames(1);
    EXPECT_TRUE(player().SliderFlag);          // the meter runs on
    EXPECT_NE(slider().value(), before);       // and moved this frame
    EXPECT_EQ(player().PlayerReady, c.ready);  // nothing slapped
    Frames(5);
    EXPECT_EQ(playerAnim().currentState(0), state);
    EXPECT_EQ(LinesStartingWith("Power Bar "), 0u);
  }
}

TEST_F(PowerMeter, PressWhileStoppedRestartsTheMeter) {
  player().SliderFlag = false;
  input.Down(now(), {540, 960});
  Frames(1);
  EXPECT_TRUE(player().SliderFlag);
  EXPECT_TRUE(player().PlayerReady);
  input.Up(now(), {540, 960});
  Frames(1);
  EXPECT_FALSE(player().PlayerReady);
}

TEST_F(PowerMeter, RatingLabelPopsUpAfterATenthAndShrinksAwayBy3_7Seconds) {
  Transform& label = Obj("TextGood").transform();
  gc().BarText("TextGood");
  auto scaleAfter = [&](int frames, int& at) {
    Frames(frames - at);
    at = frames;
    return label.localScale().y;
  };
  int at = 0;
  EXPECT_EQ(scaleAfter(5, at), 0.0f);  // still in the 0.1 s delay
  // Both moves use the tweens' default ease, out-quad: halfway through the time it has gone
  // 1 - (1 - 0.5)^2 = 0.75 of the way (a linear move would be at 0.5).
  EXPECT_NEAR(scaleAfter(12, at), 0.75f, 1e-4f);   // 0.2 s: halfway through the 0.2 s pop
  EXPECT_EQ(scaleAfter(19, at), 1.0f);             // up by 0.3 s
  EXPECT_EQ(scaleAfter(209, at), 1.0f);            // 3.48 s: still up
  EXPECT_NEAR(scaleAfter(216, at), 0.25f, 1e-4f);  // 3.6 s: halfway through the shrink
  EXPECT_EQ(scaleAfter(223, at), 0.0f);            // gone by 3.7 s
  // Only the vertical scale moves.
  EXPECT_EQ(label.localScale().x, 1.0f);
}

}  // namespace
}  // namespace slap::testing
