// The opponent's fighter: its start routine, its side of the turn hand-over, the delayed slap,
// and what happens when its hand lands (the slap light blinks, the player's health drops, then
// the turn returns to the player or the lose sequence opens the lose panel).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Animator.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class EnemyController : public Behaviour {
 public:
  Ref<SceneObject> Player;     // set by the match controller's start step
  Ref<Animator> enemyAnim;     // found by the start routine on this object
  Ref<Animator> myplayeranim;  // found by the start routine on Player

  void OnStart() override;

  // Turn hand-over, the opponent's side: reads the toggle the player's side has just left.
  void CheckEnemyTurn();
  // Called by the slap clips at the frame the hand lands.
  void OnSlapHit();
  void CheckEnemyWin();
  void MoveCameraToPlayer();

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  Routine Start();
  Routine EnemySlapedManager();
  Routine LightBlink();
  Routine LoadLosePanel();

  int32_t blinkCounter = 0;
  int32_t EnemyPower = 0;
  bool handedOver_ = false;  // CheckEnemyTurn has run at least once
};

}  // namespace slap
