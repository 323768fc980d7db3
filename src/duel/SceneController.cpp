/*
 * Sets up a duel in two phases. Creation fills in the stored defaults and writes level, coins,
 * health and booster counts to the HUD; the start step then links the fighters and switches them
 * on.
 */
#include "duel/SceneController.h"

#include <string>

#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/HealthBlock.h"
#include "duel/MatchControls.h"
#include "duel/Numbers.h"
#include "duel/PlayerManager.h"
#include "duel/Turn.h"

namespace slap {

void SceneController::OnCreate() {
  Prefs& prefs = engine().prefs();
  // Has to precede the reads below, which take coins, level and booster counts from the same
  // preferences.
  FirstLaunchDefaults(prefs);
  TextCoin->Require<UiText>().text = std::to_string(prefs.GetInt(keys::Coin));
  const int32_t level = prefs.GetInt(keys::Level);
  // Each level adds 20 health: the default 80 becomes 140 at level 3. The product is taken in 64
  // bits so that it cannot overflow before the saturating add.
  enemyHealthCalculator = SaturatingAdd(enemyHealthCalculator, 20 * static_cast<int64_t>(level));
  LevelText->Require<UiText>().text = "LEVEL " + std::to_string(level);
  HealthNumber(*EnemyHealth).text = std::to_string(enemyHealthCalculator);
  HealthNumber(*PlayerHealth).text = std::to_string(playerHealthCalculator);
  engine().log().Info(std::to_string(level) + "LEvel no");
  TextHealthBoosterCounter->Require<UiText>().text =
      BoosterLabel("HEALTH", prefs.GetInt(keys::HealthBoosterCounter));
  TextSlapBoosterCounter->Require<UiText>().text =
      BoosterLabel("POWER", prefs.GetInt(keys::SlapBoosterCounter));
}

void SceneController::OnStart() {
  // The links are set before activation because the player's start routine already reads Enemy.
  Player->Require<PlayerManager>().Enemy = Enemy;
  Enemy->Require<EnemyController>().Player = Player;
  Player->SetActive(true);
  Enemy->SetActive(true);
}

void SceneController::TabToSlap() {
  engine().log().Info("SLAP");
  turn::CloseGate(engine().prefs());
  FoldPreMatchControls(engine(), BtnTabToPlay, PanelBooster, BtnShieldAd);
}

bool SceneController::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<SceneController> kOps[] = {
      {"TabToSlap", &SceneController::TabToSlap},
      {"PlayerHealthBooster", &SceneController::PlayerHealthBooster},
      {"PlayerPowerBooster", &SceneController::PlayerPowerBooster},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
