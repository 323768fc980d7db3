/*
 * Runs the opponent's half of a duel as a loop of waits, animation triggers and callbacks. When
 * the turn is the opponent's, a delayed trigger plays a slap clip, whose landing calls OnSlapHit
 * and from there CheckEnemyWin. That step settles the damage and either starts the lose sequence
 * or hands the turn back. The full health and the HUD objects are shared through GameController,
 * while level and reward go through the preferences.
 */
#include "duel/EnemyController.h"

#include <fmt/format.h>

#include <string>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Tween.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/HealthBlock.h"
#include "duel/Numbers.h"
#include "duel/PlayerManager.h"
#include "duel/ResultPanel.h"
#include "duel/Sounds.h"
#include "duel/Turn.h"

namespace slap {

void EnemyController::OnStart() {
  StartRoutine(Start());
}

Routine EnemyController::Start() {
  // Player must be wired before this wait ends, since myplayeranim is taken from it.
  co_await Wait(1.5);
  enemyAnim = GetComponent<Animator>();
  myplayeranim = Player->GetComponent<Animator>();
  co_await Wait(1.5);
  // A quick player can land the first slap before this; its landing has already handed the turn
  // over, and a second hand-over would give the opponent two slaps in a row.
  if (!handedOver_) CheckEnemyTurn();
}

void EnemyController::CheckEnemyTurn() {
  handedOver_ = true;
  GameController& gc = engine().RequireObjectOfType<GameController>();
  if (!turn::OpponentHasSlap(gc)) {
    enemyAnim->SetTrigger("GetSlap");
  } else {
    enemyAnim->SetTrigger("SlapReady");
    StartRoutine(EnemySlapedManager());
    engine().log().Info("LPCd");
  }
}

Routine EnemyController::EnemySlapedManager() {
  co_await Wait(engine().random().Range(2.0f, 5.0f));
  // The upper bound is exclusive, so the trigger is one of Slap1 to Slap6.
  enemyAnim->SetTrigger("Slap" + std::to_string(engine().random().Range(1, 7)));
}

void EnemyController::OnSlapHit() {
  StartRoutine(LightBlink());
  engine().RequireObjectOfType<PlayerManager>().PlayHitPartical(engine().random().Range(3, 5));
  PlaySound(engine(), "ouch" + std::to_string(engine().random().Range(1, 4)));
  CheckEnemyWin();
}

// Each run blinks once over 0.1 s and may start the next. The counter climbs from 0 to 4 and the
// run that finds 4 resets it, so one hit gives five blinks.
Routine EnemyController::LightBlink() {
  co_await Wait(0.05);
  engine().Require("SLAPLIGHT").Require<Light>().SetEnabled(false);
  co_await Wait(0.05);
  engine().Require("SLAPLIGHT").Require<Light>().SetEnabled(true);
  if (blinkCounter > 3) {
    blinkCounter = 0;
  } else {
    ++blinkCounter;
    StartRoutine(LightBlink());
  }
}

void EnemyController::CheckEnemyWin() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  const int32_t level = prefs.GetInt(keys::Level);
  // Level 3 draws 10 to 19 and adds 15, so 25 to 34; level 5 draws 20 to 39 and adds 25, so 45 to
  // 64.
  const int32_t base = level <= 4 ? e.random().Range(10, 20) : e.random().Range(20, 40);
  EnemyPower = SaturatingAdd(base, 5 * static_cast<int64_t>(level));
  GameController& gc = e.RequireObjectOfType<GameController>();
  const float ratio = BarShare(EnemyPower, gc.playerHealthCalculator);
  e.log().Info("Enemy power -" + std::to_string(EnemyPower));
  SceneObject& playerHealth = *gc.PlayerHealth;
  const int32_t h = ReadHealth(playerHealth, gc.playerHealthCalculator);
  if (Kills(h, EnemyPower)) {
    ShowAfterSlap(playerHealth, h, EnemyPower, ratio);
    e.log().Info("EnemyWin");
    myplayeranim->SetTrigger("Die");
    enemyAnim->SetTrigger("Victory" + std::to_string(e.random().Range(1, 4)));
    PlaySlapSound(e);
    StartRoutine(LoadLosePanel());
  } else {
    e.log().Info("EnemyWinelse");
    myplayeranim->SetTrigger("Reaction" + std::to_string(e.random().Range(1, 19)));
    enemyAnim->SetTrigger("Sad");
    PlaySlapSound(e);
    PlayerManager& player = e.RequireObjectOfType<PlayerManager>();
    // The player's side goes first: CheckEnemyTurn reads the toggle that CheckTurn leaves, so
    // swapping them would act on the old turn.
    player.CheckTurn();
    CheckEnemyTurn();
    MoveCameraToPlayer();
    ShowAfterSlap(playerHealth, h, EnemyPower, ratio);
    turn::StartMeter(player);
    player.resetBarMeter();
    gc.PowerSlider->SetActive(true);
    gc.PowerSlider->Require<UiSlider>().SetValue(0);
    gc.TextHandle->Require<UiText>().text.clear();
  }
}

Routine EnemyController::LoadLosePanel() {
  Engine* e = &engine();
  // Holds only the engine pointer, not this component. The reward of 10 to 29 waits in TempCoin
  // until LoseNoThanks adds it to the coins.
  auto prepare = [e] {
    PlaySound(*e, "oh" + std::to_string(e->random().Range(1, 4)));
    const int32_t reward = e->random().Range(10, 30);
    e->prefs().SetInt(keys::TempCoin, reward);
    turn::CloseGate(e->prefs());
    return reward;
  };
  return ResultPanel(e, prepare, 2, &GameController::PanelLose, &GameController::LoseReward);
}

void EnemyController::MoveCameraToPlayer() {
  SceneObject& camera = engine().Require("Main Camera");
  Tweens& tweens = engine().System<Tweens>();
  // Both tweens share a 1 s delay and a 1 s length, so position and angle arrive together 2 s
  // after the call.
  tweens.MoveLocal(camera, Vec3(-3.24f, 2.13f, -3.83f), 1).SetDelay(1);
  tweens.RotateLocal(camera, Vec3(16.85f, 37.426f, -1.916f), 1).SetDelay(1);
}

bool EnemyController::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<EnemyController> kOps[] = {
      {"OnSlapHit", &EnemyController::OnSlapHit},
      {"CheckEnemyTurn", &EnemyController::CheckEnemyTurn},
      {"CheckEnemyWin", &EnemyController::CheckEnemyWin},
      {"MoveCameraToPlayer", &EnemyController::MoveCameraToPlayer},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
