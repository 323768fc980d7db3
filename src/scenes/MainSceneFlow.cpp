// The match scene's game-flow wiring: the booster buttons with their prices, the result panels'
// controls and loading covers, the rewarded-video buttons that grey out while no video could be
// shown, and the revive offer opened from the lose panel.
#include <string>
#include <string_view>

#include "ads/ReviveOfferwall.h"
#include "core/Engine.h"
#include "duel/GameController.h"
#include "flow/PanelParts.h"
#include "scenes/MainSceneParts.h"

namespace slap::main_scene {

namespace {

using ui::Place;
using A = UiText::Align;

using ui::kDark;
using ui::kWhite;
const Color kGreen{0.25f, 0.75f, 0.35f, 1};
const Color kGrey{0.35f, 0.38f, 0.48f, 1};

using ui::Require;

// The offer panel: a countdown bar with the seconds left, accept and decline.
SceneObject& RevivePanel(Engine& e, SceneObject& canvas, SceneObject& host) {
  SceneObject& panel =
      ui::Rect(e, "PanelRevive", &canvas, ui::Fill({kCanvasWidth, kCanvasHeight}), false);
  ui::Image(panel, Color{0, 0, 0, 0.6f}).blocksPointer = true;
  SceneObject& window = ui::Rect(e, "ReviveWindow", &panel, ui::Fill({820, 700}));
  ui::Image(window, Color{0.16f, 0.18f, 0.26f, 0.97f}, "round");
  SceneObject& title =
      ui::Rect(e, "ReviveTitle", &window, {{0.5f, 0}, {0.5f, 0}, {0, 50}, {700, 110}});
  ui::Text(title, "REVIVE?", 84, kWhite, A::Center, true);
  SceneObject& seconds =
      ui::Rect(e, "ReviveSeconds", &window, {{0.5f, 0}, {0.5f, 0}, {0, 170}, {300, 150}});
  UiText& secondsText = ui::Text(seconds, "5", 120, Color{1, 0.8f, 0.15f, 1}, A::Center, true);
  SceneObject& frame =
      ui::Rect(e, "ReviveBarFrame", &window, {{0.5f, 0}, {0.5f, 0}, {0, 340}, {660, 54}});
  ui::Image(frame, kDark, "round");
  SceneObject& bar = ui::Rect(e, "ReviveBar", &frame, ui::Fill({644, 40}));
  UiImage& fill = ui::Image(bar, Color{0.95f, 0.55f, 0.1f, 1}, "round");
  fill.filled = true;
  SceneObject& accept =
      ui::Button(e, "BtnReviveAccept", &window, {{0.5f, 1}, {0.5f, 1}, {0, -170}, {560, 130}},
                 kGreen, "WATCH AD", 60);
  SceneObject& cancel =
      ui::Button(e, "BtnReviveCancel", &window, {{0.5f, 1}, {0.5f, 1}, {0, -50}, {400, 96}}, kGrey,
                 "NO THANKS", 44);

  auto& offer = host.AddComponent<ReviveOfferwall>();
  offer.offerwall = &panel;
  offer.countDownFillBar = &fill;
  offer.countDownText = &secondsText;
  ui::Bind(accept, host, "ShowRewardedVideo");
  ui::Bind(cancel, host, "CancelOffer");
  accept.AddComponent<RewardedButtonDimmer>().available = [ref = Ref<ReviveOfferwall>(&offer)] {
    return ref && ref->IsRewardedVideoAvailable();
  };
  return panel;
}

}  // namespace

void WireFlow(Engine& e, SceneObject& controller, const Hud& hud) {
  auto& gc = controller.Require<GameController>();

  // Boosters, each with its price on the button.
  for (const char* name : {"BtnHealthBooster", "BtnPowerBooster"}) {
    SceneObject& button = Require(*hud.panelBooster, name);
    Require(button, std::string(name) + "Price").Require<UiText>().text =
        std::to_string(GameController::kBoosterPrice);
  }
  ui::Bind(Require(*hud.panelBooster, "BtnHealthBooster"), controller, "PlayerHealthBooster");
  ui::Bind(Require(*hud.panelBooster, "BtnPowerBooster"), controller, "PlayerPowerBooster");

  // Result panels: child 0 is the loading cover shown once the player continues.
  for (SceneObject* panel : {hud.panelWin, hud.panelLose}) {
    panel->transform().GetChild(0).AddComponent<LoadingCover>();
  }
  ui::Bind(Require(*hud.panelWin, "BtnWinNoThanks"), controller, "WinNoThanks");
  ui::Bind(Require(*hud.panelWin, "BtnCoinX2"), controller, "CoinX2");
  ui::Bind(Require(*hud.panelLose, "BtnLoseNoThanks"), controller, "LoseNoThanks");
  ui::Bind(Require(*hud.panelLose, "BtnSlapReward"), controller, "GetOnSlapReward");
  // The rewarded offers grey out while no video could be shown; pressing them then would do
  // nothing anyway.
  for (SceneObject* button :
       {&Require(*hud.panelWin, "BtnCoinX2"), &Require(*hud.panelLose, "BtnSlapReward")}) {
    button->AddComponent<RewardedButtonDimmer>().available = [ref = Ref<GameController>(&gc)] {
      return ref && ref->IsRewardedVideoAvailable();
    };
  }

  // The revive offer, opened from the lose panel and drawn over it.
  SceneObject& revive =
      ui::Button(e, "BtnRevive", hud.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 510}, {460, 110}},
                 Color{0.2f, 0.55f, 0.9f, 1}, "REVIVE", 48);
  SceneObject& canvas = hud.panelLose->transform().parent()->object();
  SceneObject& host = e.CreateObject("ReviveOfferwall");
  RevivePanel(e, canvas, host);
  ui::Bind(revive, host, "ShowOfferwall");
}

}  // namespace slap::main_scene
