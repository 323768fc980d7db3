// The practice duel: SceneController's setup and start, its own booster prices, and how the
// scene copes with fighters that look for a match controller it does not have.
#include <ostream>
#include <string>
#include <vector>

#include "duel/SceneController.h"
#include "duel_fixture.h"

namespace slap::testing {
namespace {

// Shares the engine, input and log helpers of DuelFixture but reaches the scene through
// SceneController, as this scene has no GameController. Tests here must therefore use sc() and not
// the fixture's gc().
class Practice : public DuelFixture {
 protected:
  // Stores the preferences first, because scene creation reads them, then steps one frame so that
  // the fighters are already paired and switched on when it returns.
  void LoadPractice(const std::map<std::string, int32_t>& prefs = {}) {
    for (const auto& [k, v] : prefs) engine.prefs().SetInt(k, v);
    engine.LoadSceneNow("Practice");
    Frames(1);
  }
  SceneController& sc() { return engine.RequireObjectOfType<SceneController>(); }
  std::string PlayerHealthText() { return HealthText(sc().PlayerHealth); }
  std::string EnemyHealthText() { return HealthText(sc().EnemyHealth); }
};

// Level 4 gives the opponent 100 + 20 * 3 = 160, as in the match. The three health boosters would
// give 160 to the player there, but here they appear in the label while the player stays at 100.
TEST_F(Practice, LevelRaisesTheOpponentButTheHealthBoostersDoNotRaiseThePlayer) {
  LoadPractice({{keys::setter, 1},
                {keys::Level, 4},
                {keys::HealthBoosterCounter, 3},
                {keys::SlapBoosterCounter, 2},
                {keys::Coin, 321}});
  EXPECT_EQ(EnemyHealthText(), "160");
  EXPECT_EQ(sc().enemyHealthCalculator, 160);
  EXPECT_EQ(Text("LevelText"), "LEVEL 4");
  EXPECT_EQ(PlayerHealthText(), "100");
  EXPECT_EQ(sc().playerHealthCalculator, 100);
  EXPECT_EQ(Text("TextHealthBoosterCounter"), "HEALTH (3)");
  EXPECT_EQ(Text("TextSlapBoosterCounter"), "POWER (2)");
  EXPECT_EQ(Text("TextCoin"), "321");
  EXPECT_EQ(log->Count("4LEvel no"), 1u);
  // The match logs a line starting this way at creation; its absence shows that the booster-based
  // health setup is not run here.
  EXPECT_EQ(LinesStartingWith("Player Health"), 0u);
  EXPECT_EQ(engine.FindObjectOfType<GameController>(), nullptr);
}

// Neither setter nor Level is stored, so the practice scene has to do the first-launch
// initialisation itself and cannot rely on Main having been loaded before.
TEST_F(Practice, FirstLaunchSetsLevelOne) {
  LoadPractice();
  EXPECT_EQ(Pref(keys::Level), 1);
  EXPECT_EQ(Pref(keys::setter), 1);
  EXPECT_EQ(EnemyHealthText(), "100");
  EXPECT_EQ(log->Count("1LEvel no"), 1u);
}

// The opponent is fixed, unlike the match's seeded choice: it is Enemy1, and no object named
// Enemy2 can be found.
TEST_F(Practice, StartPairsTheFixedFightersAndSwitchesThemOn) {
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}});
  ASSERT_TRUE(sc().Player);
  ASSERT_TRUE(sc().Enemy);
  EXPECT_EQ(sc().Enemy->name(), "Enemy1");
  EXPECT_TRUE(sc().Player->activeSelf());
  EXPECT_TRUE(sc().Enemy->activeSelf());
  EXPECT_EQ(player().Enemy.get(), sc().Enemy.get());
  EXPECT_EQ(enemy().Player.get(), sc().Player.get());
  Frames(1);
  EXPECT_EQ(engine.Find("Enemy2"), nullptr);
}

// Calls the handler directly, not through the button, because a click also opens the gate after a
// delay, as a later test shows. The gate starts at 1 so that the 0 proves a write, and it must
// still be 0 once the folding is over.
TEST_F(Practice, TabToSlapFoldsTheControlsAndLeavesTheGateClosed) {
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}, {keys::TapToSlap, 1}});
  sc().TabToSlap();
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_EQ(log->Count("SLAP"), 1u);
  Run(1.2);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_FLOAT_EQ(sc().BtnTabToPlay->transform().localScale().y, 0);
  EXPECT_FLOAT_EQ(sc().PanelBooster->transform().localScale().y, 0);
  EXPECT_FLOAT_EQ(sc().BtnShieldAd->transform().localScale().x, 0);
  // Neither the meter nor its value are touched.
  EXPECT_FALSE(sc().PowerSlider->activeSelf());
}

// One row of the booster table. The first `bought` presses must succeed and the rest be refused,
// so `bought` has to be the smaller of `presses` and coin / 50 rounded down: 120 coins and three
// presses give 2.
struct PracticeBoosterCase {
  const char* name;
  int32_t coin;
  const char* button;
  int presses;
  int bought;
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter in
// messages; without it the struct would show up as raw bytes. It has to stay in the struct's
// namespace.
void PrintTo(const PracticeBoosterCase& c, std::ostream* os) {
  *os << c.name;
}

class PracticeBoosters : public Practice,
                         public ::testing::WithParamInterface<PracticeBoosterCase> {};

// Follows the coins, counter, label and health through a series of presses. With 120 coins and
// three presses on power, two succeed, 20 coins remain and the third press changes nothing but the
// log.
TEST_P(PracticeBoosters, CostFiftyAndGiveTwentyHealthOrTenToNineteenPower) {
  const PracticeBoosterCase& c = GetParam();
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}, {keys::Coin, c.coin}});
  for (const char* price : {"BtnHealthBoosterPrice", "BtnPowerBoosterPrice"}) {
    EXPECT_EQ(Text(price), "50");
  }
  const bool health = std::string(c.button) == "BtnHealthBooster";
  for (int i = 0; i < c.presses; ++i) {
    // Read anew before each press, so the range applies to a single purchase and not to the
    // running total.
    const int32_t before = Pref(keys::SlapPowerBooster);
    Click(c.button);
    const int32_t gained = Pref(keys::SlapPowerBooster) - before;
    // A range is checked because the power gained is not a fixed number. Health purchases and
    // refused presses take the other branch and must leave the power bonus alone.
    if (!health && i < c.bought) {
      EXPECT_GE(gained, 10);
      EXPECT_LE(gained, 19);
    } else {
      EXPECT_EQ(gained, 0);
    }
  }
  EXPECT_EQ(Pref(keys::Coin), c.coin - 50 * c.bought);
  EXPECT_EQ(Text("TextCoin"), std::to_string(c.coin - 50 * c.bought));
  EXPECT_EQ(Pref(health ? keys::HealthBoosterCounter : keys::SlapBoosterCounter), c.bought);
  // Both log on every press, bought or refused.
  EXPECT_EQ(log->Count(health ? "health" : "Power"), static_cast<size_t>(c.presses));
  if (health) {
    // Unlike boosters already in the save, one bought in the scene raises the health at once: a
    // single purchase gives 100 + 20 = 120.
    EXPECT_EQ(PlayerHealthText(), std::to_string(100 + 20 * c.bought));
    EXPECT_EQ(Text("TextHealthBoosterCounter"), "HEALTH (" + std::to_string(c.bought) + ")");
  } else {
    EXPECT_EQ(Text("TextSlapBoosterCounter"), "POWER (" + std::to_string(c.bought) + ")");
    EXPECT_EQ(PlayerHealthText(), "100");
  }
}

// 49 and 50 lie on either side of the price, and the second press at 50 is refused because no
// coins are left. The lambda turns the row's name into the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PracticeBoosters,
    ::testing::Values(PracticeBoosterCase{"HealthRefusedAt49", 49, "BtnHealthBooster", 1, 0},
                      PracticeBoosterCase{"PowerRefusedAt49", 49, "BtnPowerBooster", 1, 0},
                      PracticeBoosterCase{"HealthBoughtAt50", 50, "BtnHealthBooster", 2, 1},
                      PracticeBoosterCase{"PowerBoughtAt50", 50, "BtnPowerBooster", 2, 1},
                      PracticeBoosterCase{"TwoPowerOutOf120", 120, "BtnPowerBooster", 3, 2}),
    [](const ::testing::TestParamInfo<PracticeBoosterCase>& info) { return info.param.name; });

// Plays through start, tap and a long wait in a scene that lacks the controller both fighters look
// up. Each fighter's routine must stop with one logged message while the engine keeps stepping.
TEST_F(Practice, TheDuelWithoutAMatchControllerStopsOnceASideAndNeverCrashes) {
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}, {keys::TapToSlap, 0}});
  EXPECT_FALSE(Obj("PracticeHint").activeSelf());
  Click("BtnTabToPlay");
  // The click itself leaves the gate shut; the opening follows within the next 0.6 s, so checking
  // on both sides of that wait shows that it is delayed.
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Run(0.6);
  // The scene's own start control opens the gate as the match's start would, and says where
  // the slaps are traded.
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
  EXPECT_TRUE(Obj("PracticeHint").activeSelf());
  Run(4);
  TapNow();
  Run(8);
  EXPECT_EQ(log->Count("Missing object: GameController (no active object has one) (PlayerManager "
                       "routine stopped)"),
            1u);
  EXPECT_EQ(log->Count("Missing object: GameController (no active object has one) "
                       "(EnemyController routine stopped)"),
            1u);
  // The total closes the gap left by the two exact counts above: a third lookup failing with any
  // other message would raise it past 2.
  EXPECT_EQ(LinesStartingWith("Missing object"), 2u);
  // Nobody slapped and nothing of the progress moved.
  EXPECT_EQ(LinesStartingWith("Power Bar"), 0u);
  EXPECT_EQ(LinesStartingWith("Enemy power"), 0u);
  EXPECT_EQ(PlayerHealthText(), "100");
  EXPECT_EQ(EnemyHealthText(), "100");
  EXPECT_EQ(Pref(keys::Level), 1);
  EXPECT_EQ(Pref(keys::TempCoin), 0);
}

// The gate is a preference and survives the scene change, so Back has to reset it; otherwise Main
// would begin with input already accepted before its start button is pressed.
TEST_F(Practice, BackClosesTheGateAndReturnsToMain) {
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}});
  Click("BtnTabToPlay");
  Run(0.6);
  ASSERT_EQ(Pref(keys::TapToSlap), 1);
  Click("BtnBack");
  // The change of scene is looked at two frames after the click, leaving the engine time to handle
  // the press and load Main.
  Frames(2);
  EXPECT_EQ(engine.sceneName(), "Main");
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Run(1);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);  // the practice's pending opening died with its scene
}

// Looks the buttons up by name and expects nothing, since pressing them would need a controller
// this scene does not have. The tag text is what tells the player which scene this is.
TEST_F(Practice, TheMatchControlsThatNeedGameControllerAreNotOffered) {
  LoadPractice({{keys::setter, 1}, {keys::Level, 1}});
  EXPECT_EQ(engine.Find("BtnSetting"), nullptr);
  EXPECT_EQ(engine.Find("BtnAds"), nullptr);
  EXPECT_EQ(engine.Find("BtnCustomize"), nullptr);
  EXPECT_EQ(Text("PracticeTag"), "PRACTICE");
}

// Main's pre-match row leads to both screens.
struct ModeCase {
  const char* button;
  const char* scene;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.button;
}

// Builds on DuelFixture and not on Practice, because these tests begin in Main and use its Load.
class ModeButtons : public DuelFixture, public ::testing::WithParamInterface<ModeCase> {};

// Steps one frame before the click so that Main has started, then two more for the scene change.
// The log check covers the arrival too: the new scene must come up without a failed lookup.
TEST_P(ModeButtons, LeadFromMainToTheirScene) {
  Load({{keys::setter, 1}, {keys::Level, 1}});
  Frames(1);
  Click(GetParam().button);
  Frames(2);
  EXPECT_EQ(engine.sceneName(), GetParam().scene);
  EXPECT_EQ(LinesStartingWith("Missing object"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeButtons,
                         ::testing::Values(ModeCase{"BtnCustomize", "Customization"},
                                           ModeCase{"BtnPractice", "Practice"}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                           // Scene names serve as test names here, so two buttons leading to the
                           // same scene would clash and need another naming rule.
                           return std::string(info.param.scene);
                         });

}  // namespace
}  // namespace slap::testing
