/*
 * Drives the player's half of a duel. After a 1.5 s wait the start routine hands out the first
 * turn and sets the meter running; each physics step then moves the slider and turns its position
 * into a rating and a power. A counted release fixes that power and triggers a slap clip, whose
 * hit leads through OnSlapHit to CheckWin, the branch between the win sequence and the hand-over
 * to the opponent. The match controller holds the shared power, health and turn values, while the
 * sweep direction lives in a preference.
 */
#include "duel/PlayerManager.h"

#include <fmt/format.h>

#include <string>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Tween.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/GameController.h"
#include "duel/HealthBlock.h"
#include "duel/Numbers.h"
#include "duel/ResultPanel.h"
#include "duel/Sounds.h"
#include "duel/Turn.h"

namespace slap {

namespace {

// An effect and its first child, as the win confetti wants them.
void PlayWithFirstChild(Engine& engine, const std::string& name) {
  SceneObject& fx = engine.Require(name);
  fx.Require<ParticleEffect>().Play(false);
  fx.transform().GetChild(0).Require<ParticleEffect>().Play(false);
}

}  // namespace

Routine PlayerManager::Start() {
  engine().prefs().SetInt(keys::Slider, 0);
  myplayeranim = GetComponent<Animator>();
  // Enemy must be set before this runs; SceneController, for one, assigns it before switching the
  // fighters on.
  enemyAnim = Enemy->GetComponent<Animator>();
  co_await Wait(1.5);
  CheckTurn();
  // The sweep starts whoever got the turn; it is PlayerReady, set when CheckTurn gives the player
  // the slap, that lets a release count.
  turn::StartMeter(*this);
}

void PlayerManager::OnStart() {
  StartRoutine(Start());
}

void PlayerManager::CheckTurn() {
  GameController& gc = engine().RequireObjectOfType<GameController>();
  Animator& anim = *myplayeranim;
  anim.SetTrigger(turn::PlayerTakesTurn(gc, *this) ? "SlapReady" : "GetSlap");
}

void PlayerManager::OnPhysicsStep() {
  if (SliderFlag) PowerBarController();
}

void PlayerManager::PowerBarController() {
  GameController& gc = engine().RequireObjectOfType<GameController>();
  UiSlider& slider = gc.PowerSlider->Require<UiSlider>();
  Prefs& prefs = engine().prefs();
  // The ends are tested before the direction is read, so a step that begins at the maximum already
  // moves back down.
  if (slider.value() == slider.minValue) prefs.SetInt(keys::Slider, 1);
  if (slider.value() == slider.maxValue) prefs.SetInt(keys::Slider, 0);
  const int32_t direction = prefs.GetInt(keys::Slider);
  if (direction == 1) {
    slider.SetValue(slider.value() + 4);
  } else if (direction == 0) {
    slider.SetValue(slider.value() - 4);
  } else {
    return;
  }
  // Power peaks at slider value 100 and falls off on both sides: 60 and 140 both fold to 60, rate
  // TextGood and give power 30.
  int64_t p = DropFraction(slider.value());
  if (p > 100) p = 200 - p;
  if (p <= kBadMax) {
    gc.TextPowerStatus = "TextBad";
  } else if (p <= kGoodMax) {
    gc.TextPowerStatus = "TextGood";
  } else {
    gc.TextPowerStatus = "TextPerfect";
  }
  // While the bar sweeps, the stored power leaves out the booster and just the label adds it;
  // OnFrame stores the boosted sum at release.
  gc.PlayerPowerValue = ClampToInt32(p / 2);
  gc.TextHandle->Require<UiText>().text =
      std::to_string(SaturatingAdd(gc.PlayerPowerValue, prefs.GetInt(keys::SlapPowerBooster)));
}

void PlayerManager::resetBarMeter() {
  PowerBarController();
}

void PlayerManager::OnFrame() {
  if (!PlayerReady) return;
  // A press that went down on a control (NO ADS, pause) is that control's, not a slap.
  if (engine().System<UiSystem>().pressOnControl()) return;
  const Input& input = engine().input();
  Prefs& prefs = engine().prefs();
  // The press is handled before the release: when both fall in one frame, Released must have the
  // last word on SliderFlag so that the meter ends up stopped.
  if (input.GetPointerDown() && turn::GateOpen(prefs)) turn::StartMeter(*this);
  if (input.GetPointerUp() && turn::GateOpen(prefs)) {
    GameController& gc = engine().RequireObjectOfType<GameController>();
    const int32_t p = MeterPower(gc.PowerSlider->Require<UiSlider>().value());
    // This boosted sum is the damage CheckWin applies when the hand lands.
    gc.PlayerPowerValue = SaturatingAdd(p, prefs.GetInt(keys::SlapPowerBooster));
    turn::Released(*this);
    // The upper bound of Range is exclusive, so this picks Slap1 to Slap6.
    myplayeranim->SetTrigger("Slap" + std::to_string(engine().random().Range(1, 7)));
    gc.BarText(gc.TextPowerStatus);
  }
}

void PlayerManager::OnSlapHit() {
  PlayHitPartical(engine().random().Range(1, 3));
  GameController& gc = engine().RequireObjectOfType<GameController>();
  // Must come before CheckWin: with the toggle still true, the CheckTurn in there would give the
  // player the next turn as well.
  turn::PlayerSlapLanded(gc, *this);
  CheckWin();
  PlaySound(engine(), "ouch" + std::to_string(engine().random().Range(1, 4)));
}

// OnSlapHit passes 1 or 2. The effect object needs at least three children, each with its own
// ParticleEffect, since they are started one by one.
void PlayerManager::PlayHitPartical(int i) {
  SceneObject& fx = engine().Require("p_hit" + std::to_string(i));
  fx.Require<ParticleEffect>().Play(false);
  for (int k = 0; k < 3; ++k) fx.transform().GetChild(k).Require<ParticleEffect>().Play(false);
}

// Settles the slap with the power stored at release. A kill makes no hand-over, so PlayerReady
// stays false and no further release counts.
void PlayerManager::CheckWin() {
  Engine& e = engine();
  GameController& gc = e.RequireObjectOfType<GameController>();
  const float ratio = BarShare(gc.PlayerPowerValue, gc.enemyHealthCalculator);
  e.log().Info(fmt::format("Power Bar {}", ratio));
  SceneObject& enemyHealth = *gc.EnemyHealth;
  const int32_t h = ReadHealth(enemyHealth, gc.enemyHealthCalculator);
  const int32_t power = gc.PlayerPowerValue;
  if (Kills(h, power)) {
    e.log().Info("PlayerWin");
    StartRoutine(PlayWinParticle());
    ShowAfterSlap(enemyHealth, h, power, ratio);
    enemyAnim->SetTrigger("Die");
    e.System<Tweens>().MoveLocal(*Enemy, Vec3(1.37f, -1.6569f, 0.228f), 0.3f).SetDelay(1.5f);
    myplayeranim->SetTrigger("Victory" + std::to_string(e.random().Range(1, 4)));
    PlaySlapSound(e);
    Prefs& prefs = e.prefs();
    // The level is stored at the kill itself, so the progress does not depend on the panel routine
    // getting through its 4 s wait.
    prefs.SetInt(keys::Level, SaturatingAdd(prefs.GetInt(keys::Level), 1));
    StartRoutine(LoadWinPanel());
  } else {
    ShowAfterSlap(enemyHealth, h, power, ratio);
    enemyAnim->SetTrigger("Reaction" + std::to_string(e.random().Range(1, 7)));
    myplayeranim->SetTrigger("Sad");
    PlaySlapSound(e);
    // CheckTurn has to run first: it flips the toggle to true, and CheckEnemyTurn then reads that
    // value to learn that the opponent has the slap.
    CheckTurn();
    MoveCameraEnemy();
    e.RequireObjectOfType<EnemyController>().CheckEnemyTurn();
    gc.PowerSlider->SetActive(false);
    gc.PowerSlider->Require<UiSlider>().SetValue(0);
    gc.TextHandle->Require<UiText>().text.clear();
  }
}

// The effects p1 to p4 start 0.1 s apart and p5 follows p4 by the same gap, about 0.4 s after the
// first.
Routine PlayerManager::PlayWinParticle() {
  for (int i = 1; i <= 4; ++i) {
    PlayWithFirstChild(engine(), fmt::format("p{}", i));
    co_await Wait(0.1);
  }
  PlayWithFirstChild(engine(), "p5");
}

Routine PlayerManager::LoadWinPanel() {
  Engine* e = &engine();
  // Captures the engine pointer by value because the routine that holds this lambda outlives the
  // call to LoadWinPanel.
  auto prepare = [e] {
    PlaySound(*e, "cheer" + std::to_string(e->random().Range(1, 4)));
    turn::CloseGate(e->prefs());
    // Draws 50 to 99. The same number goes to TempCoin and back to ResultPanel, so the label
    // counts up to what was stored.
    const int32_t reward = e->random().Range(50, 100);
    e->prefs().SetInt(keys::TempCoin, reward);
    return reward;
  };
  return ResultPanel(e, prepare, 4, &GameController::PanelWin, &GameController::WinReward);
}

void PlayerManager::MoveCameraEnemy() {
  SceneObject& camera = engine().Require("Main Camera");
  Tweens& tweens = engine().System<Tweens>();
  // Both tweens share one delay and one duration, so position and angle arrive together, about 2 s
  // after the call.
  tweens.MoveLocal(camera, Vec3(2.43f, 2.13f, -3.83f), 1).SetDelay(1);
  tweens.RotateLocal(camera, Vec3(16.85f, -30.2f, -1.916f), 1).SetDelay(1);
}

void PlayerManager::ResetAnimations() {
  myplayeranim->SetTrigger("Idle");
  Tweens& tweens = engine().System<Tweens>();
  // The slide home waits 1 s while the turn below starts at once, so the pose is complete after
  // about 1.3 s.
  tweens.MoveLocal(object(), Vec3(0, 0, 0), 0.3f).SetDelay(1);
  tweens.RotateLocal(object(), Vec3(0, 90, 0), 0.3f);
  StartRoutine(Light());
}

Routine PlayerManager::Light() {
  co_await NextFrame();
  engine().Require("RewardLight").Require<LensFlare>().SetEnabled(true);
  co_await Wait(1);
  engine().Require("RewardLight").Require<LensFlare>().SetEnabled(false);
}

bool PlayerManager::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<PlayerManager> kOps[] = {
      {"OnSlapHit", &PlayerManager::OnSlapHit},
      {"CheckTurn", &PlayerManager::CheckTurn},
      {"PowerBarController", &PlayerManager::PowerBarController},
      {"resetBarMeter", &PlayerManager::resetBarMeter},
      {"PlayHitPartical", &PlayerManager::PlayHitPartical},
      {"CheckWin", &PlayerManager::CheckWin},
      {"MoveCameraEnemy", &PlayerManager::MoveCameraEnemy},
      {"ResetAnimations", &PlayerManager::ResetAnimations},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
