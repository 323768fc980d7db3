// The parts of the match scene, each built by its own file.
#pragma once

#include <string>
#include <vector>

#include "scenes/MainSceneUi.h"

namespace slap {

class Engine;
class SceneObject;

namespace main_scene {

// Floor, ring, walls, props, lights and the camera.
void BuildWorld(Engine& engine);
// Hit bursts "p_hit1".."p_hit4" and the win confetti "p1".."p5".
void BuildEffects(Engine& engine);
// "Sounds" (six slap sounds), "ouch", "oh", "cheer" 1..3 and the looping "coin".
void BuildSounds(Engine& engine);

struct Fighters {
  SceneObject* player = nullptr;
  std::vector<SceneObject*> enemies;
};
// The player and the candidate opponents, all switched off until the duel starts.
Fighters BuildFighters(Engine& engine);

struct Hud {
  SceneObject *winReward, *loseReward, *panelWin, *panelLose, *setting, *btnTabToPlay, *btnShieldAd,
      *panelBooster, *textHealthBoosterCounter, *textSlapBoosterCounter, *textCoin, *playerHealth,
      *enemyHealth, *powerSlider, *textHandle, *levelText, *btnSetting, *btnSettingClose, *modeBar;
};
Hud BuildHud(Engine& engine);

// The HUD fields both match controllers (GameController, SceneController) have under the same
// names: the pre-match controls, the booster labels, coins, health blocks, meter and level.
template <class Controller>
void WireDuelHud(Controller& c, const Hud& h) {
  c.BtnTabToPlay = h.btnTabToPlay;
  c.BtnShieldAd = h.btnShieldAd;
  c.PanelBooster = h.panelBooster;
  c.TextHealthBoosterCounter = h.textHealthBoosterCounter;
  c.TextSlapBoosterCounter = h.textSlapBoosterCounter;
  c.TextCoin = h.textCoin;
  c.PlayerHealth = h.playerHealth;
  c.EnemyHealth = h.enemyHealth;
  c.PowerSlider = h.powerSlider;
  c.LevelText = h.levelText;
}

// The row of small buttons above the start button that lead to the game's other screens
// (customization, practice, sandbox). It belongs to the booster panel, so it folds away with the
// pre-match controls when the duel starts. Each call adds one button and lays the row out again,
// evenly spaced; the caller binds what the button does.
SceneObject& AddModeButton(Engine& engine, const Hud& hud, std::string name, std::string label,
                           Color color);

// Boosters, result-panel controls and the revive offer, wired to the match controller on
// `controller`.
void WireFlow(Engine& engine, SceneObject& controller, const Hud& hud);

// The effects service and what the scene binds to it, the idle effects, the result panels'
// entrances, NO ADS and the settings panel's rate and link controls (MainSceneEffects.cpp).
void BindEffects(Engine& engine, SceneObject& controller, const Hud& hud);

}  // namespace main_scene
}  // namespace slap
