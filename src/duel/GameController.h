// The match controller of "Main": the state both fighters share during a duel (turn toggle, the
// player's slap power, both full healths, the rating to flash) and every HUD element and panel of
// the match. Fighters and panels reach it by a type lookup and use its fields directly.
//
// One header, member definitions by concern, all in src/duel: match setup and HUD
// (GameController.cpp), match start and the settings panel (GameControllerMatchStart.cpp), the
// boosters (GameControllerBoosters.cpp), the result panels and their rewards
// (GameControllerRewards.cpp), rating and ad removal (GameControllerLinks.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class GameController : public Behaviour {
 public:
  Ref<SceneObject> WinReward;   // text counted up on the win panel
  Ref<SceneObject> LoseReward;  // text counted up on the lose panel
  Ref<SceneObject> PanelWin;
  Ref<SceneObject> PanelLose;
  Ref<SceneObject> Setting;  // settings panel
  Ref<SceneObject> BtnTabToPlay;
  Ref<SceneObject> BtnShieldAd;
  Ref<SceneObject> PanelBooster;
  Ref<SceneObject> TextHealthBoosterCounter;
  Ref<SceneObject> TextSlapBoosterCounter;
  Ref<SceneObject> TextCoin;
  Ref<SceneObject> PlayerHealth;  // health block
  Ref<SceneObject> EnemyHealth;   // health block
  Ref<SceneObject> PowerSlider;
  Ref<SceneObject> TextHandle;  // power number at the meter
  Ref<SceneObject> LevelText;
  int32_t PlayerPowerValue = 0;
  Ref<SceneObject> Player;
  Ref<SceneObject> Enemy;  // chosen at start
  std::vector<Ref<SceneObject>> EnemyList;
  bool myTurn = true;
  int32_t enemyHealthCalculator = 80;
  int32_t playerHealthCalculator = 100;
  std::string TextPowerStatus;  // name of the rating label the meter last chose

  // Progress initialisation and HUD texts.
  void OnCreate() override;
  // Opponent choice; both fighters wired to each other and switched on.
  void OnStart() override;
  // Pops the rating label `name` up 0.1 s from now and shrinks it away by 3.7 s.
  void BarText(std::string name);

  // Match start and settings (GameControllerMatchStart.cpp).
  void TabToSlap();
  Routine WaitforEnable();
  void OpenPenelSetting();
  void ClosePenelSetting();

  // Boosters (GameControllerBoosters.cpp): coins buy 20 more health for this and every
  // later match, or a lasting bonus on every slap.
  static constexpr int32_t kBoosterPrice = 100;
  void PlayerHealthBooster();
  void PlayerPowerBooster();

  // Result panels (GameControllerRewards.cpp): bank the reward and go on to the next
  // match, double a win's reward or win one more slap through a rewarded video.
  void WinNoThanks();
  void LoseNoThanks();
  void CoinX2();
  void GetOnSlapReward();
  Routine GetSlapRewardReady();
  void ShowRewardedVideo();
  bool IsRewardedVideoAvailable() const;

  // Rating and ad removal (GameControllerLinks.cpp).
  void RateUS();
  void NoAds();

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  // The input gate as the settings panel found it when it opened.
  bool gateOpenBeforeSettings_ = false;
};

}  // namespace slap
