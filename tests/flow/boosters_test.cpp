// The two boosters of the pre-match panel: prices, refusals, what a purchase changes now and in
// the next match, and sums that must not wrap.
#include "flow_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

using Boosters = FlowFixture;

// One press and whether it should end in a sale. The presses of a case run in order against the
// same balance, so an earlier sale can cause a later refusal.
struct Purchase {
  const char* button;
  bool bought;
};

struct BoosterCase {
  int32_t coin;
  std::vector<Purchase> presses;
  int32_t coinAfter;
  int health, power;  // counters afterwards
  size_t healthLines, powerLines;
};

class BoosterPrices : public FlowFixture, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(BoosterPrices, BuyWhileTheCoinsReachThePrice) {
  const BoosterCase& c = GetParam();
  Load({{keys::Coin, c.coin}});
  Frames(1);
  for (const char* button : {"BtnHealthBoosterPrice", "BtnPowerBoosterPrice"}) {
    EXPECT_EQ(Text(button), "100") << button;
  }
  for (const Purchase& p : c.presses) {
    SCOPED_TRACE(p.button);
    // Bonus and health are noted before each press, so every sale or refusal is checked by itself
    // and not only through the totals at the end.
    const int32_t before = Pref(keys::SlapPowerBooster);
    const int32_t health = gc().playerHealthCalculator;
    Click(p.button);
    const int32_t gained = Pref(keys::SlapPowerBooster) - before;
    const bool power = std::string(p.button) == "BtnPowerBooster";
    if (p.bought && power) {
      // The bonus of one sale varies from 5 to 9, so only its range can be checked.
      EXPECT_GE(gained, 5);
      EXPECT_LE(gained, 9);
    } else {
      EXPECT_EQ(gained, 0);
    }
    // A health booster that is sold adds exactly 20. A refused press or a power booster leaves the
    // health as it was.
    EXPECT_EQ(gc().playerHealthCalculator, health + (p.bought && !power ? 20 : 0));
  }
  EXPECT_EQ(Pref(keys::Coin), c.coinAfter);
  EXPECT_EQ(CoinText(), std::to_string(c.coinAfter));
  EXPECT_EQ(Pref(keys::HealthBoosterCounter), c.health);
  EXPECT_EQ(Pref(keys::SlapBoosterCounter), c.power);
  EXPECT_EQ(Text("TextHealthBoosterCounter"), "HEALTH (" + std::to_string(c.health) + ")");
  EXPECT_EQ(Text("TextSlapBoosterCounter"), "POWER (" + std::to_string(c.power) + ")");
  EXPECT_EQ(HealthText(gc().PlayerHealth), std::to_string(100 + 20 * c.health));
  // "health" on every press of the health booster; "Power" only on a purchase.
  EXPECT_EQ(log->Count("health"), c.healthLines);
  EXPECT_EQ(log->Count("Power"), c.powerLines);
}

// The balances sit around the price of 100: 99 is one coin short, 100 pays for exactly one
// booster, and 250 pays for two and leaves 50, too little for a third.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterPrices,
    ::testing::Values(
        BoosterCase{99, {{"BtnHealthBooster", false}, {"BtnPowerBooster", false}}, 99, 0, 0, 1, 0},
        BoosterCase{100, {{"BtnHealthBooster", true}, {"BtnHealthBooster", false}}, 0, 1, 0, 2, 0},
        BoosterCase{
            250,
            {{"BtnPowerBooster", true}, {"BtnPowerBooster", true}, {"BtnPowerBooster", false}},
            50,
            0,
            2,
            0,
            2}),
    [](const ::testing::TestParamInfo<BoosterCase>& info) {
      // "Coin250_PowerPowerPower": the balance and the buttons pressed, in order.
      std::string name = "Coin" + std::to_string(info.param.coin) + "_";
      // GoogleTest needs a different name for each case of a suite; balance plus buttons keeps
      // these three apart.
      for (const Purchase& p : info.param.presses) {
        name += std::string(p.button) == "BtnPowerBooster" ? "Power" : "Health";
      }
      return TestName(name);
    });

TEST_F(Boosters, TwoPowerBoostersAddTenToEighteenAndCountFromTheNextSlap) {
  Load({{keys::Coin, 250}});
  Frames(1);
  Click("BtnPowerBooster");
  Click("BtnPowerBooster");
  // The two gains vary, so their sum is read back here and used for the expected damage below.
  // With a bonus of 14 the opponent would be left with 100 - 50 - 14 = 36.
  const int32_t bonus = Pref(keys::SlapPowerBooster);
  EXPECT_GE(bonus, 10);
  EXPECT_LE(bonus, 18);
  Click("BtnTabToPlay");
  Run(3.1);
  // 100 on the meter is 50 power, plus the bonus.
  ASSERT_GT(PlayerSlapLands(100), 0);
  EXPECT_EQ(HealthText(gc().EnemyHealth), std::to_string(100 - 50 - bonus));
}

TEST_F(Boosters, HealthNumberIsRewrittenFromTheFullHealthAndTheBarIsLeftAlone) {
  StartDuel({{keys::Coin, 100}});
  // A low meter value keeps the opponent standing, so that the match goes on to the return slap
  // this test needs.
  ASSERT_GT(PlayerSlapLands(20), 0);
  const int hit = OpponentSlapLands();
  ASSERT_GT(hit, 0);
  ASSERT_EQ(HealthText(gc().PlayerHealth), std::to_string(100 - hit));
  const float bar = HealthFill(gc().PlayerHealth);
  // The bar must already be below full, or finding it unchanged later would prove nothing.
  ASSERT_LT(bar, 1.0f);
  // The panel has folded away by now; the operation is what its control calls.
  gc().PlayerHealthBooster();
  // The number comes from the full health, 100 + 20, and ignores the damage taken: after a hit of
  // 30 it reads 120, not 90.
  EXPECT_EQ(HealthText(gc().PlayerHealth), "120");
  EXPECT_EQ(HealthFill(gc().PlayerHealth), bar);
  EXPECT_EQ(Pref(keys::Coin), 0);
}

TEST_F(Boosters, TwoHealthBoostersStartTheNextMatchFortyHigher) {
  Load({{keys::Coin, 200}});
  Frames(1);
  Click("BtnHealthBooster");
  Click("BtnHealthBooster");
  EXPECT_EQ(HealthText(gc().PlayerHealth), "140");
  // Loading the scene again builds the match anew, so the 140 has to be worked out from the saved
  // counter: 100 + 2 * 20.
  engine.LoadSceneNow("Main");
  Frames(1);
  EXPECT_EQ(Pref(keys::HealthBoosterCounter), 2);
  EXPECT_EQ(gc().playerHealthCalculator, 140);
  EXPECT_EQ(HealthText(gc().PlayerHealth), "140");
  EXPECT_EQ(Text("TextHealthBoosterCounter"), "HEALTH (2)");
  EXPECT_EQ(CoinText(), "0");
}

TEST_F(Boosters, AnEditedSaveNeverWrapsACounterTheBonusOrTheHealth) {
  // Both counters have room for exactly one more. The bonus has room for 3, less than the smallest
  // gain of 5, so any purchase must stop at the limit.
  Load({{keys::Coin, kIntMax},
        {keys::HealthBoosterCounter, kIntMax - 1},
        {keys::SlapBoosterCounter, kIntMax - 1},
        {keys::SlapPowerBooster, kIntMax - 3}});
  Frames(1);
  // The health is already capped while loading, since 20 for each saved booster goes far beyond
  // the range of an int32_t.
  ASSERT_EQ(gc().playerHealthCalculator, kIntMax);
  gc().PlayerHealthBooster();
  gc().PlayerPowerBooster();
  EXPECT_EQ(Pref(keys::HealthBoosterCounter), kIntMax);
  EXPECT_EQ(Pref(keys::SlapBoosterCounter), kIntMax);
  EXPECT_EQ(Pref(keys::SlapPowerBooster), kIntMax);
  EXPECT_EQ(gc().playerHealthCalculator, kIntMax);
  EXPECT_EQ(HealthText(gc().PlayerHealth), std::to_string(kIntMax));
  // Both boosters were paid for. Health at its limit does not prevent a sale as long as the
  // counter can still grow.
  EXPECT_EQ(Pref(keys::Coin), kIntMax - 200);
  EXPECT_EQ(Text("TextSlapBoosterCounter"), "POWER (" + std::to_string(kIntMax) + ")");
}

TEST_F(Boosters, ABoosterThatCanGrowNoMoreIsNotSold) {
  struct Case {
    const char* what;
    std::map<std::string, int32_t> save;
    const char* button;
  };
  const Case cases[] = {
      {"health counter", {{keys::HealthBoosterCounter, kIntMax}}, "BtnHealthBooster"},
      {"power counter", {{keys::SlapBoosterCounter, kIntMax}}, "BtnPowerBooster"},
      {"power bonus", {{keys::SlapPowerBooster, kIntMax}}, "BtnPowerBooster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, int32_t> save = c.save;
    // 500 coins cover the price several times over, so a refusal can only come from the value that
    // is at its limit.
    save[keys::Coin] = 500;
    Load(save);
    Frames(1);
    // Comparing all saved entries, not just the one at its limit, also catches a purchase that was
    // only partly refused, such as a counter raised without its bonus.
    const auto before = engine.prefs().Entries();
    Click(c.button);
    EXPECT_EQ(engine.prefs().Entries(), before);  // the coins too
    EXPECT_EQ(CoinText(), "500");
  }
}

}  // namespace
}  // namespace slap::testing
