// The match scene's presentation and outgoing controls: the effects service, the idle motion of
// the start button, the rewarded offers and the level sign, the result panels' entrances played
// by a clip whose events call the service, NO ADS, and the settings panel's rate and link
// controls. Every binding names its operation and stores its arguments here; a wrong one stops
// the scene build. docs/effects-bindings.md lists them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "effects/ButtonEffect.h"
#include "effects/Helper.h"
#include "effects/Rotstion.h"
#include "effects/ScaleBtnEffect.h"
#include "scenes/MainSceneParts.h"

namespace slap::main_scene {

namespace {

using ui::Place;
using ui::Require;

// How far above its place a result panel's title starts before it drops in (canvas units).
constexpr float kTitleDrop = 420;

// Plays `events` once when `panel` is switched on: a clip without curves whose events call the
// service on the panel itself. Each event is checked against the service now.
void Entrance(SceneObject& panel, std::string clipName, float length,
              std::vector<ClipEvent> events) {
  panel.AddComponent<Helper>();
  for (const ClipEvent& ev : events) RequireOperation(panel, ev.operation, ev.args);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = clipName;
  clip->length = length;
  clip->events = std::move(events);
  auto controller = std::make_shared<AnimatorController>();
  controller->layers.push_back({"Base", {{clipName, clip}}, {}, clipName});
  panel.AddComponent<Animator>().SetController(std::move(controller));
}

OpArgs Name(const char* name, OpArgs rest) {
  rest.insert(rest.begin(), std::string(name));
  return rest;
}

// The rate control and the three links, under the panel's title and above "Game paused". The
// window grows upwards to make room: RESUME stays clear of the start button beneath the panel,
// and the middle of the screen stays free of controls.
void SettingControls(Engine& e, SceneObject& controller, SceneObject& service, const Hud& hud) {
  SceneObject& window = Require(*hud.setting, "SettingWindow");
  auto& rect = window.Require<UiRect>();
  rect.size.y = 960;
  rect.offset.y = -120;
  SceneObject& rate =
      ui::Button(e, "BtnRateUs", &window, {{0.5f, 0}, {0.5f, 0}, {0, 190}, {560, 110}},
                 Color{0.98f, 0.7f, 0.1f, 1}, "RATE US", 52);
  ui::Bind(rate, controller, "RateUS");
  const struct {
    const char* name;
    const char* label;
    const char* op;
  } links[] = {{"BtnPolicyLink", "PRIVACY", "CallBackPolicyLink"},
               {"BtnMoreGames", "MORE GAMES", "CallBackMoreLink"},
               {"BtnRateLink", "RATE", "CallBackRateLink"}};
  constexpr float kWidth = 236, kGap = 20;
  for (int i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1) * (kWidth + kGap);
    SceneObject& b =
        ui::Button(e, links[i].name, &window, {{0.5f, 0}, {0.5f, 0}, {x, 320}, {kWidth, 90}},
                   Color{0.3f, 0.34f, 0.46f, 1}, links[i].label, 34);
    ui::Bind(b, service, links[i].op);
  }
}

}  // namespace

void BindEffects(Engine& e, SceneObject& controller, const Hud& hud) {
  SceneObject& service = e.CreateObject("Helper");
  service.AddComponent<Helper>();

  // Idle motion: the start button wobbles, the double-coins offer pulses, the level sign swings.
  hud.btnTabToPlay->AddComponent<ButtonEffect>();
  Require(*hud.panelWin, "BtnCoinX2").AddComponent<ScaleBtnEffect>();
  auto& sign = hud.levelText->AddComponent<Rotstion>();
  sign.rotationvalue = 3;
  sign.time = 1.6f;

  // A sound for the titles landing.
  SceneObject& thud = e.CreateObject("PanelThud");
  thud.AddComponent<AudioSource>().clip =
      std::make_shared<const AudioClip>(AudioClip{"hit_panel", 0.3f});

  // The result panels come in: the title drops from above and overshoots into place, the reward
  // box grows from nothing, a thud and a burst of confetti; the lose panel's reward-slap offer
  // starts pulsing once the panel has settled.
  const struct {
    SceneObject* panel;
    std::string prefix;
    ClipEvent last;
  } panels[] = {{hud.panelWin, "Win", {0, "PlayParticle", Name("p3", {0.35f})}},
                {hud.panelLose, "Lose", {0, "AddScaleBtn", Name("BtnSlapReward", {0.6f})}}};
  for (const auto& p : panels) {
    // The reward's plaque grows, not the whole card: the card stays up behind the buttons.
    const std::string title = p.prefix + "Title", box = p.prefix + "Reward";
    Require(*p.panel, title).transform().SetLocalPosition(Vec3(0, kTitleDrop, 0));
    Require(*p.panel, box).transform().SetLocalScale(Vec3(0, 0, 1));
    Entrance(*p.panel, p.prefix + "PanelIn", 1,
             {{0, "MoveObjectY", {title, 0.0f, 0.5f, 0.0f}},
              {0, "SetScale", {box, 1.0f, 1.0f, 0.3f, 0.25f}},
              {0, "PlaySound", Name("PanelThud", {0.3f})},
              p.last});
  }

  // NO ADS removes the adverts for good; the settings panel leads to the store and the links.
  SceneObject& canvas = hud.panelWin->transform().parent()->object();
  ui::Bind(Require(canvas, "BtnAds"), controller, "NoAds");
  SettingControls(e, controller, service, hud);

  // SHIELD offers nothing the game has: no shield, no advert behind it. It stays out of sight
  // rather than sit there as a control that does nothing.
  hud.btnShieldAd->SetActive(false);
}

}  // namespace slap::main_scene
