// The practice duel "Practice": the match's arena, HUD and fighters, driven by SceneController
// against one fixed opponent, with the boosters at the practice price. No result panels, settings
// or adverts of its own; BACK returns to "Main".
//
// The fighters look for a GameController, and this scene has none: the first hand-over of each
// side stops on the missing controller (the engine logs it once per side), so no slap is ever
// exchanged here and nothing of the match's progress changes except what the boosters buy.
#include <string>
#include <string_view>

#include "core/Engine.h"
#include "duel/SceneController.h"
#include "flow/PracticeFlow.h"
#include "scenes/MainSceneParts.h"
#include "scenes/Scenes.h"

namespace slap {

namespace {

SceneObject* Below(SceneObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Transform* child : root.transform().children()) {
    if (SceneObject* found = Below(child->object(), name)) return found;
  }
  return nullptr;
}

}  // namespace

void BuildPracticeScene(Engine& engine) {
  main_scene::BuildWorld(engine);
  main_scene::BuildEffects(engine);
  main_scene::BuildSounds(engine);
  const main_scene::Fighters fighters = main_scene::BuildFighters(engine);
  const main_scene::Hud hud = main_scene::BuildHud(engine);

  // The opponent is fixed: the first of the match's candidates; the others go.
  for (size_t i = 1; i < fighters.enemies.size(); ++i) engine.Destroy(*fighters.enemies[i]);
  // The match's settings and ad-removal controls need its controller; here they would be dead.
  hud.btnSetting->SetActive(false);
  // SHIELD offers nothing here either (hidden in the match for the same reason).
  hud.btnShieldAd->SetActive(false);
  if (SceneObject* ads = engine.Find("BtnAds")) ads->SetActive(false);

  SceneObject& controller = engine.CreateObject("SceneController");
  auto& sc = controller.AddComponent<SceneController>();
  auto& flow = controller.AddComponent<PracticeFlow>();
  main_scene::WireDuelHud(sc, hud);
  sc.Player = fighters.player;
  sc.Enemy = fighters.enemies.front();

  ui::Bind(*hud.btnTabToPlay, controller, "TabToSlap");
  ui::Bind(*hud.btnTabToPlay, controller, "OpenGateAfterStart");
  for (const char* kind : {"Health", "Power"}) {
    const std::string button = std::string("Btn") + kind + "Booster";
    SceneObject* b = Below(*hud.panelBooster, button);
    SceneObject* price = Below(*hud.panelBooster, button + "Price");
    if (!b || !price) continue;
    ui::Bind(*b, controller, std::string("Player") + kind + "Booster");
    price->Require<UiText>().text = std::to_string(SceneController::kBoosterPrice);
  }
  // This column's power booster gives more than the match's: say what it gives.
  if (SceneObject* gives = Below(*hud.panelBooster, "BtnPowerBoosterGives")) {
    gives->Require<UiText>().text = "+10 TO 19 SLAP POWER";
  }

  SceneObject& canvas = hud.levelText->transform().parent()->object();
  SceneObject& tag =
      ui::Rect(engine, "PracticeTag", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 300}, {420, 60}});
  ui::Text(tag, "PRACTICE", 44, ui::kGold, UiText::Align::Center, true);
  SceneObject& back = ui::Button(engine, "BtnBack", &canvas, {{1, 0}, {1, 0}, {-40, 40}, {200, 90}},
                                 Color{0.35f, 0.38f, 0.48f, 1}, "BACK", 40);
  ui::Bind(back, controller, "BackToMain");
  // The fighters take turns only in the match: say so once the practice has started.
  SceneObject& hint = ui::Rect(engine, "PracticeHint", &canvas,
                               {{0.5f, 1}, {0.5f, 1}, {0, -260}, {980, 150}}, false);
  ui::Image(hint, ui::kDark, "round");
  ui::Text(hint, "Slaps are traded in the match.\nBACK to play it.", 44, ui::kWhite);
  flow.Hint = &hint;
}

}  // namespace slap
