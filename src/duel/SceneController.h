// The second, reduced match controller: sets up a duel's HUD and pairs the two fighters fixed in
// its scene, with its own cheaper boosters and its own start button, and nothing else (no result
// panels, rewards, settings, adverts or random opponent). No other component looks for it: the
// fighters keep looking for a GameController.
//
// One header, member definitions by concern: setup and start here (SceneController.cpp), the
// boosters in SceneControllerBoosters.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/SceneObject.h"

namespace slap {

class SceneController : public Behaviour {
 public:
  Ref<SceneObject> BtnTabToPlay;
  Ref<SceneObject> BtnShieldAd;
  Ref<SceneObject> PanelBooster;
  Ref<SceneObject> TextHealthBoosterCounter;
  Ref<SceneObject> TextSlapBoosterCounter;
  Ref<SceneObject> TextCoin;
  Ref<SceneObject> PlayerHealth;  // health block
  Ref<SceneObject> EnemyHealth;   // health block
  Ref<SceneObject> PowerSlider;   // not used here
  Ref<SceneObject> LevelText;
  int32_t PlayerPowerValue = 0;  // not used here
  Ref<SceneObject> Player;
  Ref<SceneObject> Enemy;  // fixed in the scene
  bool myTurn = true;      // not used here
  int32_t enemyHealthCalculator = 80;
  int32_t playerHealthCalculator = 100;

  // Progress initialisation and HUD texts; unlike GameController, the player's health leaves
  // the health boosters bought out.
  void OnCreate() override;
  // Both fighters wired to each other and switched on.
  void OnStart() override;

  // The start button: folds the pre-match controls away and leaves the input gate closed.
  void TabToSlap();

  // Boosters (SceneControllerBoosters.cpp): half the price of the match's, a bigger power bonus.
  static constexpr int32_t kBoosterPrice = 50;
  void PlayerHealthBooster();
  void PlayerPowerBooster();

  bool Invoke(std::string_view op, const OpArg& arg) override;
};

}  // namespace slap
