/*
 * Sets a match up in two steps and offers the controller's operations by name. Creation turns
 * saved progress into full healths and HUD texts; the start step then draws an opponent, links the
 * two fighters and activates them. The full healths computed here are what a slap's share of the
 * bar is measured against, while the current health lives in the HUD numbers written beside them.
 */
#include "duel/GameController.h"

#include <string>

#include "ads/AdsManager.h"
#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Tween.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/HealthBlock.h"
#include "duel/MatchControls.h"
#include "duel/Numbers.h"
#include "duel/PlayerManager.h"

namespace slap {

void GameController::OnCreate() {
  Prefs& prefs = engine().prefs();
  if (prefs.GetInt(keys::RemoveAds) == 1) {
    // Zero scale hides the button but leaves the object in the scene.
    engine().Require("BtnAds").transform().SetLocalScale(Vec3(0, 0, 0));
  }
  // Must come before Level is read: otherwise a first launch would build the opponent's health and
  // the level label from the unset value.
  FirstLaunchDefaults(prefs);
  TextCoin->Require<UiText>().text = std::to_string(prefs.GetInt(keys::Coin));
  const int32_t level = prefs.GetInt(keys::Level);
  // From the default 80, level 3 gives 80 + 60 = 140. The player's default 100 grows the same way
  // per booster, so two boosters also give 140. Both sums add to the field itself, so a second run
  // would count the bonus twice.
  enemyHealthCalculator = SaturatingAdd(enemyHealthCalculator, 20 * static_cast<int64_t>(level));
  playerHealthCalculator = SaturatingAdd(
      playerHealthCalculator, 20 * static_cast<int64_t>(prefs.GetInt(keys::HealthBoosterCounter)));
  LevelText->Require<UiText>().text = "LEVEL " + std::to_string(level);
  HealthNumber(*EnemyHealth).text = std::to_string(enemyHealthCalculator);
  HealthNumber(*PlayerHealth).text = std::to_string(playerHealthCalculator);
  Log& log = engine().log();
  log.Info(std::to_string(level) + "LEvel no");
  log.Info("Player Health" + std::to_string(prefs.GetInt(keys::playerHealthCalculator)));
  TextHealthBoosterCounter->Require<UiText>().text =
      BoosterLabel("HEALTH", prefs.GetInt(keys::HealthBoosterCounter));
  TextSlapBoosterCounter->Require<UiText>().text =
      BoosterLabel("POWER", prefs.GetInt(keys::SlapBoosterCounter));
}

void GameController::OnStart() {
  AdsManager::ShowAdmobBanner(1);
  if (EnemyList.empty()) {
    // Nothing to fight: the HUD stays up and nobody is switched on.
    engine().log().Error("GameController: EnemyList is empty, no opponent for this duel");
    return;
  }
  const int index = engine().random().Range(0, static_cast<int>(EnemyList.size()));
  Enemy = EnemyList[static_cast<size_t>(index)];
  // Both references are set before either fighter is activated, because the opponent's start
  // routine reads Player.
  Player->Require<PlayerManager>().Enemy = Enemy;
  Enemy->Require<EnemyController>().Player = Player;
  Player->SetActive(true);
  Enemy->SetActive(true);
}

void GameController::BarText(std::string name) {
  SceneObject& label = engine().Require(name);
  Tweens& tweens = engine().System<Tweens>();
  // Both delays count from this call, not from each other: the label grows from 0.1 to 0.3 s,
  // stands until 3.5 s, then shrinks.
  tweens.ScaleY(label, 1, 0.2f).SetDelay(0.1f);
  tweens.ScaleY(label, 0, 0.2f).SetDelay(3.5f);
}

bool GameController::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<GameController> kOps[] = {
      {"BarText", &GameController::BarText},
      {"TabToSlap", &GameController::TabToSlap},
      {"OpenPenelSetting", &GameController::OpenPenelSetting},
      {"ClosePenelSetting", &GameController::ClosePenelSetting},
      {"PlayerHealthBooster", &GameController::PlayerHealthBooster},
      {"PlayerPowerBooster", &GameController::PlayerPowerBooster},
      {"WinNoThanks", &GameController::WinNoThanks},
      {"LoseNoThanks", &GameController::LoseNoThanks},
      {"CoinX2", &GameController::CoinX2},
      {"GetOnSlapReward", &GameController::GetOnSlapReward},
      {"ShowRewardedVideo", &GameController::ShowRewardedVideo},
      {"RateUS", &GameController::RateUS},
      {"NoAds", &GameController::NoAds},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
