// The match scene "Main": the arena, the fighters, the effects and sounds the duel plays by name,
// the HUD and the panels, and the match controller that ties them together.
//
// Layout of the world: the player stands at the origin facing +X; the opponent stands 1.37 m
// further along X facing back. The camera starts behind the player's left shoulder and swings
// between that side and the opponent's as the turn passes.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdControllers.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "duel/EnemyController.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"
#include "flow/SettingsKey.h"
#include "scenes/FighterRig.h"
#include "scenes/MainSceneParts.h"
#include "scenes/Scenes.h"

namespace slap {

void BuildMainScene(Engine& engine) {
  // Whichever scene starts first registers the ad network controllers; later copies go away.
  AddAdControllers(engine, AdSettings::Test());
  main_scene::BuildWorld(engine);
  main_scene::BuildEffects(engine);
  main_scene::BuildSounds(engine);
  const main_scene::Fighters fighters = main_scene::BuildFighters(engine);
  const main_scene::Hud hud = main_scene::BuildHud(engine);

  SceneObject& controller = engine.CreateObject("GameController");
  auto& gc = controller.AddComponent<GameController>();
  controller.AddComponent<SettingsKey>();
  gc.WinReward = hud.winReward;
  gc.LoseReward = hud.loseReward;
  gc.PanelWin = hud.panelWin;
  gc.PanelLose = hud.panelLose;
  gc.Setting = hud.setting;
  main_scene::WireDuelHud(gc, hud);
  gc.TextHandle = hud.textHandle;
  gc.Player = fighters.player;
  for (SceneObject* enemy : fighters.enemies) gc.EnemyList.emplace_back(enemy);

  ui::Bind(*hud.btnTabToPlay, controller, "TabToSlap");
  ui::Bind(*hud.btnSetting, controller, "OpenPenelSetting");
  ui::Bind(*hud.btnSettingClose, controller, "ClosePenelSetting");
  main_scene::WireFlow(engine, controller, hud);
  main_scene::BindEffects(engine, controller, hud);

  // The other screens, reached from the pre-match row (it folds away when the duel starts).
  SceneObject& customize = main_scene::AddModeButton(engine, hud, "BtnCustomize", "CUSTOMIZE",
                                                     Color{0.55f, 0.3f, 0.8f, 1});
  customize.Require<UiButton>().AddListener([&engine] { engine.LoadSceneAsync("Customization"); });
  SceneObject& practice = main_scene::AddModeButton(engine, hud, "BtnPractice", "PRACTICE",
                                                    Color{0.2f, 0.6f, 0.55f, 1});
  practice.Require<UiButton>().AddListener([&engine] { engine.LoadSceneAsync("Practice"); });
}

}  // namespace slap
