// GameController: the two boosters of the pre-match panel, the only things coins buy. Both are
// permanent: the counters and the slap bonus live in the save and act on every later match.
#include <string>

#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/HealthBlock.h"
#include "duel/Numbers.h"

namespace slap {

namespace {

// Health the player gains per health booster, now and at the start of every later match.
constexpr int32_t kHealthPerBooster = 20;

void ShowNumber(Ref<SceneObject>& label, int32_t value) {
  label->Require<UiText>().text = std::to_string(value);
}

}  // namespace

void GameController::PlayerHealthBooster() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  // Logged on every press, refused or not.
  e.log().Info("health");
  const int32_t coin = prefs.GetInt(keys::Coin);
  if (coin < kBoosterPrice) return;
  // An edited save can hold anything; none of these sums may wrap into a gift or a debt.
  const int32_t count = SaturatingAdd(prefs.GetInt(keys::HealthBoosterCounter), 1);
  prefs.SetInt(keys::HealthBoosterCounter, count);
  const int32_t left = SaturatingAdd(coin, -static_cast<int64_t>(kBoosterPrice));
  prefs.SetInt(keys::Coin, left);
  ShowNumber(TextCoin, left);
  playerHealthCalculator = SaturatingAdd(playerHealthCalculator, kHealthPerBooster);
  // Written from the full health, not raised from what the number shows: a hurt player is
  // healed up to the new full health. The bar stays as it is.
  HealthNumber(*PlayerHealth).text = std::to_string(playerHealthCalculator);
  TextHealthBoosterCounter->Require<UiText>().text = "HEALTH (" + std::to_string(count) + ")";
}

void GameController::PlayerPowerBooster() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  const int32_t coin = prefs.GetInt(keys::Coin);
  if (coin < kBoosterPrice) return;
  e.log().Info("Power");
  const int32_t count = SaturatingAdd(prefs.GetInt(keys::SlapBoosterCounter), 1);
  prefs.SetInt(keys::SlapBoosterCounter, count);
  TextSlapBoosterCounter->Require<UiText>().text = "POWER (" + std::to_string(count) + ")";
  const int32_t left = SaturatingAdd(coin, -static_cast<int64_t>(kBoosterPrice));
  prefs.SetInt(keys::Coin, left);
  ShowNumber(TextCoin, left);
  // The bonus counts from the next slap on: every slap reads it anew.
  const int32_t bonus = e.random().Range(5, 10);
  prefs.SetInt(keys::SlapPowerBooster, SaturatingAdd(prefs.GetInt(keys::SlapPowerBooster), bonus));
}

}  // namespace slap
