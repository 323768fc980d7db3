#include "duel/MatchControls.h"

#include <cstdint>
#include <string>

#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Tween.h"
#include "core/Ui.h"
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

void FirstLaunchDefaults(Prefs& prefs) {
  if (prefs.GetInt(keys::setter) == 0) {
    prefs.SetInt(keys::Level, 1);
    prefs.SetInt(keys::setter, 1);
  }
}

std::string BoosterLabel(std::string_view kind, int32_t count) {
  return std::string(kind) + " (" + std::to_string(count) + ")";
}

void BuyHealthBooster(Engine& e, const BoosterTerms& terms, const BoosterHud& hud) {
  Prefs& prefs = e.prefs();
  // Logged on every press, refused or not.
  e.log().Info("health");
  const int32_t coin = prefs.GetInt(keys::Coin);
  if (coin < terms.price) return;
  // An edited save can hold anything; none of these sums may wrap into a gift or a debt, and a
  // counter that cannot count one more booster sells none.
  if (prefs.GetInt(keys::HealthBoosterCounter) == INT32_MAX) return;
  const int32_t count = SaturatingAdd(prefs.GetInt(keys::HealthBoosterCounter), 1);
  prefs.SetInt(keys::HealthBoosterCounter, count);
  const int32_t left = SaturatingAdd(coin, -static_cast<int64_t>(terms.price));
  prefs.SetInt(keys::Coin, left);
  ShowNumber(hud.TextCoin, left);
  hud.playerHealthCalculator = SaturatingAdd(hud.playerHealthCalculator, kHealthPerBooster);
  // Written from the full health, not raised from what the number shows: a hurt player is
  // healed up to the new full health. The bar stays as it is.
  HealthNumber(*hud.PlayerHealth).text = std::to_string(hud.playerHealthCalculator);
  hud.TextHealthBoosterCounter->Require<UiText>().text = BoosterLabel("HEALTH", count);
}

void BuyPowerBooster(Engine& e, const BoosterTerms& terms, const BoosterHud& hud) {
  Prefs& prefs = e.prefs();
  if (terms.logPowerOnEveryPress) e.log().Info("Power");
  const int32_t coin = prefs.GetInt(keys::Coin);
  if (coin < terms.price) return;
  // Nothing to sell when neither the counter nor the bonus can grow.
  if (prefs.GetInt(keys::SlapBoosterCounter) == INT32_MAX ||
      prefs.GetInt(keys::SlapPowerBooster) == INT32_MAX) {
    return;
  }
  if (!terms.logPowerOnEveryPress) e.log().Info("Power");
  const int32_t count = SaturatingAdd(prefs.GetInt(keys::SlapBoosterCounter), 1);
  prefs.SetInt(keys::SlapBoosterCounter, count);
  hud.TextSlapBoosterCounter->Require<UiText>().text = BoosterLabel("POWER", count);
  const int32_t left = SaturatingAdd(coin, -static_cast<int64_t>(terms.price));
  prefs.SetInt(keys::Coin, left);
  ShowNumber(hud.TextCoin, left);
  // The bonus counts from the next slap on: every slap reads it anew.
  const int32_t bonus = e.random().Range(terms.powerFrom, terms.powerUpTo);
  prefs.SetInt(keys::SlapPowerBooster, SaturatingAdd(prefs.GetInt(keys::SlapPowerBooster), bonus));
}

void FoldPreMatchControls(Engine& engine, Ref<SceneObject>& btnTabToPlay,
                          Ref<SceneObject>& panelBooster, Ref<SceneObject>& btnShieldAd) {
  Tweens& tweens = engine.System<Tweens>();
  tweens.ScaleY(*btnTabToPlay, 0, 0.3f).SetEase(Ease::Linear).SetDelay(0.3f);
  tweens.ScaleY(*panelBooster, 0, 0.3f).SetEase(Ease::Linear).SetDelay(0.5f);
  tweens.ScaleX(*btnShieldAd, 0, 0.3f).SetEase(Ease::Linear).SetDelay(0.7f);
}

}  // namespace slap
