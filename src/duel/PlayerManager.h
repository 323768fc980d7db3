// The player's fighter: its start routine, its side of the turn hand-over, the power meter that
// sweeps on every physics step, the release that fixes the slap, and what happens when the
// player's hand lands (damage, the hand-over to the opponent, or the win sequence).
#pragma once

#include <string_view>

#include "core/Animator.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class PlayerManager : public Behaviour {
 public:
  // The meter's ratings by folded power p (0..100): up to kBadMax bad, up to kGoodMax good,
  // above it perfect. The meter's gauge draws its zones from these.
  static constexpr int kBadMax = 34;
  static constexpr int kGoodMax = 70;

  Ref<SceneObject> Enemy;    // set by the match controller's start step
  bool SliderFlag = false;   // the meter runs: one meter step per physics step
  bool PlayerReady = false;  // the player may slap: a release counts only while true

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

  // Turn hand-over, the player's side (always called before the opponent's).
  void CheckTurn();
  // One meter step.
  void PowerBarController();
  void resetBarMeter();

  // Called by the slap clips at the frame the hand lands.
  void OnSlapHit();
  void PlayHitPartical(int i);
  void CheckWin();
  void MoveCameraEnemy();
  // Back to the start pose with a flash of the reward light (the reward slap uses it).
  void ResetAnimations();

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  Routine Start();
  Routine PlayWinParticle();
  Routine LoadWinPanel();
  Routine Light();

  Ref<Animator> myplayeranim;
  Ref<Animator> enemyAnim;
};

}  // namespace slap
