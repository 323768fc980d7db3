// Creation and start of the match scene: progress initialisation, HUD texts, the scene's layout
// as the duel expects it, and the choice of the opponent.
#include "duel_fixture.h"

namespace slap::testing {
namespace {

using MatchSetup = DuelFixture;

// Loads with nothing saved, so the level and the setter mark must have been written by scene
// creation itself. No frame is stepped, which means the texts and both health values are already
// in place before the start step runs.
TEST_F(MatchSetup, FreshSaveStartsAtLevelOneWithNothingBought) {
  Load();
  EXPECT_EQ(Pref(keys::Level), 1);
  EXPECT_EQ(Pref(keys::setter), 1);
  EXPECT_EQ(Text("LevelText"), "LEVEL 1");
  EXPECT_EQ(Text("TextCoin"), "0");
  EXPECT_EQ(Text("TextHealthBoosterCounter"), "HEALTH (0)");
  EXPECT_EQ(Text("TextSlapBoosterCounter"), "POWER (0)");
  EXPECT_EQ(HealthText(gc().EnemyHealth), "100");
  EXPECT_EQ(HealthText(gc().PlayerHealth), "100");
  EXPECT_EQ(gc().enemyHealthCalculator, 100);
  EXPECT_EQ(gc().playerHealthCalculator, 100);
  // The level number comes directly before the text in this log line, so the count checks the
  // value as well as the message, and 1 shows that creation ran its setup once.
  EXPECT_EQ(log->Count("1LEvel no"), 1u);
  EXPECT_EQ(log->Count("Player Health0"), 1u);
}

// Worked values: the opponent has 100 plus 20 for each level above the first, so level 10 gives
// 100 + 20 * 9 = 280 and level 4 gives 160. The player has 100 plus 20 per health booster, so
// three give 160. At the highest level the sum would pass the int32 range and must stop at
// 2147483647; a count of -5 brings the player to 100 - 100 = 0.
TEST_F(MatchSetup, HealthAndLabelsFollowTheSave) {
  struct Case {
    std::map<std::string, int32_t> save;
    const char* enemy;
    const char* player;
    const char* level;
    const char* coin;
    const char* health;
    const char* power;
  };
  const Case cases[] = {
      {{{keys::setter, 1}, {keys::Level, 10}, {keys::HealthBoosterCounter, 3}},
       "280",
       "160",
       "LEVEL 10",
       "0",
       "HEALTH (3)",
       "POWER (0)"},
      {{{keys::setter, 1}, {keys::Level, 4}, {keys::Coin, 250}, {keys::SlapBoosterCounter, 2}},
       "160",
       "100",
       "LEVEL 4",
       "250",
       "HEALTH (0)",
       "POWER (2)"},
      // An edited save: nothing wraps, whatever it holds.
      {{{keys::setter, 1}, {keys::Level, 2147483647}, {keys::HealthBoosterCounter, -5}},
       "2147483647",
       "0",
       "LEVEL 2147483647",
       "0",
       "HEALTH (-5)",
       "POWER (0)"},
  };
  for (const Case& c : cases) {
    // A new engine per case keeps preferences and log lines of one save out of the next. The sink
    // is attached before the scene loads, because the level line checked at the end is written
    // during creation.
    Engine e;
    auto capture = std::make_shared<CaptureSink>();
    e.log().AddSink(capture);
    RegisterScenes(e);
    // The save has to be in place before the load: creation reads it and fills in the texts.
    for (const auto& [k, v] : c.save) e.prefs().SetInt(k, v);
    e.LoadSceneNow("Main");
    auto& g = e.RequireObjectOfType<GameController>();
    SCOPED_TRACE(c.level);
    EXPECT_EQ(HealthText(g.EnemyHealth), c.enemy);
    EXPECT_EQ(HealthText(g.PlayerHealth), c.player);
    EXPECT_EQ(g.LevelText->Require<UiText>().text, c.level);
    EXPECT_EQ(g.TextCoin->Require<UiText>().text, c.coin);
    EXPECT_EQ(g.TextHealthBoosterCounter->Require<UiText>().text, c.health);
    EXPECT_EQ(g.TextSlapBoosterCounter->Require<UiText>().text, c.power);
    // Dropping the six characters of "LEVEL " leaves the bare number, so "LEVEL 10" becomes the
    // expected log line "10LEvel no".
    EXPECT_EQ(capture->Count(std::string(c.level).substr(6) + "LEvel no"), 1u);
  }
}

// With setter already 1, creation must skip the first-launch reset to level 1. The second load
// repeats the check on the same preferences, and level 5 still gives the opponent 100 + 20 * 4 =
// 180.
TEST_F(MatchSetup, LaterCreationsLeaveTheLevelAlone) {
  Load({{keys::setter, 1}, {keys::Level, 5}});
  EXPECT_EQ(Pref(keys::Level), 5);
  engine.LoadSceneNow("Main");
  EXPECT_EQ(Pref(keys::Level), 5);
  EXPECT_EQ(Text("LevelText"), "LEVEL 5");
  EXPECT_EQ(gc().enemyHealthCalculator, 180);
}

// The value 2 is there to separate "equals one" from "is not zero": it must leave the button
// visible. Hiding is done by a zero scale and not by switching the object off, so the check reads
// the scale.
TEST_F(MatchSetup, RemoveAdsHidesTheAdButtonOnlyWhenOne) {
  for (int32_t removeAds : {0, 1, 2}) {
    Engine e;
    RegisterScenes(e);
    e.prefs().SetInt(keys::RemoveAds, removeAds);
    e.LoadSceneNow("Main");
    const Vec3 scale = e.Require("BtnAds").transform().localScale();
    EXPECT_EQ(scale, removeAds == 1 ? Vec3(0) : Vec3(1)) << removeAds;
  }
}

// Inspects the scene after creation but before any frame, so nothing the start step switches on
// can mask a wrong initial state.
TEST_F(MatchSetup, SceneStartsAsTheDuelExpects) {
  Load();
  // Both bars full, the rating labels folded flat, the meter hidden with the 0..200 range.
  EXPECT_EQ(HealthFill(gc().PlayerHealth), 1.0f);
  EXPECT_EQ(HealthFill(gc().EnemyHealth), 1.0f);
  for (const char* label : {"TextBad", "TextGood", "TextPerfect"}) {
    EXPECT_EQ(Obj(label).transform().localScale().y, 0.0f) << label;
  }
  EXPECT_FALSE(gc().PowerSlider->activeSelf());
  EXPECT_EQ(slider().minValue, 0.0f);
  EXPECT_EQ(slider().maxValue, 200.0f);
  EXPECT_FALSE(gc().PanelWin->activeSelf());
  EXPECT_FALSE(gc().PanelLose->activeSelf());
  EXPECT_FALSE(gc().Setting->activeSelf());
  // Result panels: child 0 the loading cover (off), the win reward under child 1.
  EXPECT_FALSE(gc().PanelWin->transform().GetChild(0).activeSelf());
  // Compares addresses, so the reward must be that very object in the hierarchy; another object
  // with the same name would not do.
  EXPECT_EQ(&gc().PanelWin->transform().GetChild(1).transform().GetChild(0), gc().WinReward.get());
  EXPECT_EQ(gc().WinReward->name(), "WinReward");
  EXPECT_EQ(gc().LoseReward->name(), "LoseReward");
  EXPECT_FALSE(gc().PanelLose->transform().GetChild(0).activeSelf());
  for (const char* button :
       {"BtnWinNoThanks", "BtnCoinX2", "BtnLoseNoThanks", "BtnSlapReward", "BtnHealthBooster",
        "BtnPowerBooster", "BtnShieldAd", "BtnAds", "BtnSettingClose"}) {
    EXPECT_NE(Obj(button).GetComponent<UiButton>(), nullptr) << button;
  }
  // Fighters all off until the start step; at least four opponents to choose from.
  EXPECT_FALSE(gc().Player->activeSelf());
  // An assertion that stops the test, since too short a list would also undermine the seed test
  // below, which takes the entry at index 2 and expects at least three different names.
  ASSERT_GE(gc().EnemyList.size(), 4u);
  for (auto& e : gc().EnemyList) EXPECT_FALSE(e->activeSelf());
  // The names the duel looks up, each with what it is looked up for.
  EXPECT_NE(engine.Require("Main Camera").GetComponent<Camera>(), nullptr);
  EXPECT_NE(engine.Require("SLAPLIGHT").GetComponent<Light>(), nullptr);
  EXPECT_NE(engine.Require("RewardLight").GetComponent<LensFlare>(), nullptr);
  EXPECT_EQ(engine.Require("Sounds").transform().childCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(engine.Require("Sounds").transform().GetChild(i).GetComponent<AudioSource>(),
              nullptr);
  }
  for (const char* s :
       {"ouch1", "ouch2", "ouch3", "oh1", "oh2", "oh3", "cheer1", "cheer2", "cheer3", "coin"}) {
    const auto* src = engine.Require(s).GetComponent<AudioSource>();
    // These two checks stop the test on failure because the lines after them dereference the
    // source and its clip.
    ASSERT_NE(src, nullptr) << s;
    ASSERT_NE(src->clip, nullptr) << s;
    EXPECT_GT(src->clip->length, 0) << s;
    // The coin sound must loop and the other nine must not.
    EXPECT_EQ(src->loop, std::string(s) == "coin") << s;
  }
  for (int i = 1; i <= 4; ++i) {
    SceneObject& fx = engine.Require("p_hit" + std::to_string(i));
    EXPECT_NE(fx.GetComponent<ParticleEffect>(), nullptr);
    // Guards the GetChild calls below, which take children 0 to 2.
    ASSERT_GE(fx.transform().childCount(), 3);
    for (int k = 0; k < 3; ++k)
      EXPECT_NE(fx.transform().GetChild(k).GetComponent<ParticleEffect>(), nullptr);
  }
  for (int i = 1; i <= 5; ++i) {
    SceneObject& fx = engine.Require("p" + std::to_string(i));
    EXPECT_NE(fx.GetComponent<ParticleEffect>(), nullptr);
    EXPECT_NE(fx.transform().GetChild(0).GetComponent<ParticleEffect>(), nullptr);
  }
}

// The choice is made in the start step, so one frame has to pass before Enemy is set. Summing the
// active flags catches a second opponent left on, and the pairing is checked from both sides
// because each fighter holds its own reference to the other.
TEST_F(MatchSetup, StartPicksOneOpponentAndSwitchesBothFightersOn) {
  Load();
  Frames(1);
  ASSERT_TRUE(gc().Enemy);
  EXPECT_TRUE(gc().Player->activeSelf());
  EXPECT_TRUE(gc().Enemy->activeSelf());
  int active = 0;
  for (auto& e : gc().EnemyList) active += e->activeSelf();
  EXPECT_EQ(active, 1);
  EXPECT_EQ(player().Enemy.get(), gc().Enemy.get());
  EXPECT_EQ(enemy().Player.get(), gc().Player.get());
  EXPECT_EQ(&enemy().object(), gc().Enemy.get());
}

// Runs each of the 12 seeds twice, once with the full list and once cut down to its third entry.
// The set drops repeated names, so its size is the number of different opponents met; three is
// enough to show that the seed influences the choice.
TEST_F(MatchSetup, DifferentSeedsMeetDifferentOpponentsAndAOneEntryListAlwaysTheSame) {
  std::set<std::string> met;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    for (bool onlyThird : {false, true}) {
      Engine e(EngineOptions{seed});
      adsim::AdSim::Install(e);
      RegisterScenes(e);
      e.LoadSceneNow("Main");
      auto& g = e.RequireObjectOfType<GameController>();
      // Must happen between the load and the first step: after that step the opponent is already
      // chosen. Index 2 is the fighter named Enemy3.
      if (onlyThird) g.EnemyList = {g.EnemyList[2]};
      e.Step(kFrame);
      if (onlyThird) {
        EXPECT_EQ(g.Enemy->name(), "Enemy3");
      } else {
        met.insert(g.Enemy->name());
      }
    }
  }
  EXPECT_GE(met.size(), 3u);
}

// The list is emptied before the first frame, so the start step finds nobody to choose. It then
// leaves the player off as well, yet the start button still works: its handler logs SLAP and the
// gate opens within the five seconds.
TEST_F(MatchSetup, EmptyOpponentListIsLoggedAndTheSceneRunsOn) {
  Load();
  gc().EnemyList.clear();
  Frames(1);
  EXPECT_TRUE(log->Contains("EnemyList is empty"));
  EXPECT_FALSE(gc().Player->activeSelf());
  Click("BtnTabToPlay");
  Run(5);
  EXPECT_EQ(log->Count("SLAP"), 1u);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
  EXPECT_FALSE(log->Contains("Missing object"));
}

}  // namespace
}  // namespace slap::testing
