// The match scene's game-flow wiring: the booster buttons with their prices, the result panels'
// controls and loading covers, the rewarded-video buttons that grey out while no video could be
// shown, and the revive offer opened from the lose panel.
#include <string>
#include <string_view>

#include "ads/ReviveOfferwall.h"
#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "duel/GameController.h"
#include "flow/PanelParts.h"
#include "scenes/MainSceneParts.h"

namespace slap::main_scene {

namespace {

using ui::Place;
using A = UiText::Align;

using ui::kWhite;
const Color kGreen{0.25f, 0.75f, 0.35f, 1};
const Color kGrey{0.35f, 0.38f, 0.48f, 1};

using ui::Require;

// A booster the player cannot afford greys out and shows its price in red. It still takes
// presses (a refused purchase is part of the game); it only says beforehand what will happen.
class AffordTint : public Behaviour {
 public:
  Color color;
  Ref<UiImage> image;
  Ref<UiText> price;
  void OnFrame() override {
    const bool can = engine().prefs().GetInt(keys::Coin) >= GameController::kBoosterPrice;
    const Color want = can ? color : Color{0.4f, 0.42f, 0.48f, 1};
    if (UiImage* img = image.get(); img && img->color != want) img->color = want;
    const Color cost = can ? ui::kGold : Color{1, 0.45f, 0.4f, 1};
    if (UiText* p = price.get(); p && p->color != cost) p->color = cost;
  }
};

// The offer panel: a countdown bar with the seconds left, accept and decline.
SceneObject& RevivePanel(Engine& e, SceneObject& canvas, SceneObject& host) {
  SceneObject& panel =
      ui::Rect(e, "PanelRevive", &canvas, ui::Fill({kCanvasWidth, kCanvasHeight}), false);
  // The offer hides the lose panel under it completely: one set of buttons at a time.
  ui::Image(panel, Color{0.03f, 0.03f, 0.07f, 1}).blocksPointer = true;
  SceneObject& window = ui::Rect(e, "ReviveWindow", &panel, ui::Fill({860, 820}));
  ui::Image(window, ui::kCard, "round");
  SceneObject& header =
      ui::Rect(e, "ReviveHeader", &window, {{0.5f, 0}, {0.5f, 0}, {0, 0}, {860, 170}});
  ui::Image(header, Color{0.2f, 0.5f, 0.9f, 1}, "round");
  SceneObject& title = ui::Rect(e, "ReviveTitle", &header, ui::Fill({800, 150}));
  ui::Text(title, "REVIVE?", 96, kWhite, A::Center, true);
  SceneObject& seconds =
      ui::Rect(e, "ReviveSeconds", &window, {{0.5f, 0}, {0.5f, 0}, {0, 200}, {300, 150}});
  UiText& secondsText = ui::Text(seconds, "5", 120, Color{1, 0.8f, 0.15f, 1}, A::Center, true);
  SceneObject& frame =
      ui::Rect(e, "ReviveBarFrame", &window, {{0.5f, 0}, {0.5f, 0}, {0, 370}, {660, 54}});
  ui::Image(frame, ui::kInset, "round");
  SceneObject& bar = ui::Rect(e, "ReviveBar", &frame, ui::Fill({644, 40}));
  UiImage& fill = ui::Image(bar, Color{0.95f, 0.55f, 0.1f, 1}, "round");
  fill.filled = true;
  SceneObject& accept =
      ui::Button(e, "BtnReviveAccept", &window, {{0.5f, 1}, {0.5f, 1}, {0, -170}, {620, 150}},
                 kGreen, "      WATCH AD", 60);
  ui::VideoBadge(e, accept);
  SceneObject& cancel =
      ui::Button(e, "BtnReviveCancel", &window, {{0.5f, 1}, {0.5f, 1}, {0, -46}, {380, 92}}, kGrey,
                 "NO THANKS", 40);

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

  // Boosters, each with its price on the button, greyed out while it is out of reach.
  for (const char* name : {"BtnHealthBooster", "BtnPowerBooster"}) {
    SceneObject& button = Require(*hud.panelBooster, name);
    UiText& price = Require(button, std::string(name) + "Price").Require<UiText>();
    price.text = std::to_string(GameController::kBoosterPrice);
    auto& tint = button.AddComponent<AffordTint>();
    tint.image = button.GetComponent<UiImage>();
    tint.color = tint.image->color;
    tint.price = &price;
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
      ui::Button(e, "BtnRevive", hud.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 265}, {560, 120}},
                 Color{0.2f, 0.5f, 0.9f, 1}, "      REVIVE", 50);
  ui::VideoBadge(e, revive);
  SceneObject& canvas = hud.panelLose->transform().parent()->object();
  SceneObject& host = e.CreateObject("ReviveOfferwall");
  RevivePanel(e, canvas, host);
  ui::Bind(revive, host, "ShowOfferwall");
}

}  // namespace slap::main_scene
