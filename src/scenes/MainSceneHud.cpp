// The match scene's interface on the 1080 x 1920 canvas: health blocks, level and coins along the
// top; rating labels in the middle; the power meter, the start button and the booster panel along
// the bottom; the settings panel and the two result panels over everything (created last, so they
// are drawn on top and take the presses).
#include <algorithm>
#include <string>

#include "core/Engine.h"
#include "scenes/MainSceneParts.h"

namespace slap::main_scene {

namespace {

using ui::Place;
using A = UiText::Align;

using ui::kDark;
using ui::kGold;
using ui::kWhite;
const Color kDim{0, 0, 0, 0.65f};
// The bottom controls stand clear of the ad banner along the bottom edge (50 points tall, 150
// on the canvas) with a gap, so the banner never hides a booster or the start button.
constexpr float kBottomClear = 150 + 30;
// The mode row sits above the start button (which rises 260 + 150 above the banner gap).
constexpr float kModeBarLift = 260 + 150 - 220 + 30;
constexpr float kModeBarWidth = 1000;

// Child 0 the number, child 1 the bar's frame with the bar as its child 0.
SceneObject& HealthBlock(Engine& e, const std::string& name, SceneObject& canvas, bool right,
                         Color bar, const std::string& who) {
  const float side = right ? 1.0f : 0.0f;
  const A align = right ? A::Right : A::Left;
  SceneObject& block =
      ui::Rect(e, name, &canvas, {{side, 0}, {side, 0}, {right ? -40.0f : 40.0f, 150}, {440, 130}});
  SceneObject& number =
      ui::Rect(e, name + "Text", &block, {{side, 0}, {side, 0}, {0, 0}, {440, 66}});
  ui::Text(number, "100", 56, kWhite, align, true);
  SceneObject& frame =
      ui::Rect(e, name + "BarFrame", &block, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {440, 48}});
  ui::Image(frame, kDark, "round");
  SceneObject& fill = ui::Rect(e, name + "Bar", &frame, ui::Fill({428, 36}));
  UiImage& img = ui::Image(fill, bar, "round");
  img.filled = true;
  img.SetFillAmount(1);
  SceneObject& label =
      ui::Rect(e, name + "Name", &block, {{1 - side, 0}, {1 - side, 0}, {0, 8}, {220, 50}});
  ui::Text(label, who, 34, Color{0.85f, 0.9f, 1, 1}, right ? A::Left : A::Right);
  return block;
}

// Full-screen result panel: child 0 the loading cover switched on when the player continues,
// child 1 the reward box with the reward text as its child 0.
SceneObject& ResultPanel(Engine& e, const std::string& name, SceneObject& canvas,
                         const std::string& prefix, const std::string& title, Color titleColor,
                         SceneObject*& rewardText) {
  SceneObject& panel = ui::Rect(e, name, &canvas, ui::Fill({kCanvasWidth, kCanvasHeight}), false);
  ui::Image(panel, kDim).blocksPointer = true;  // the HUD below takes no presses meanwhile
  SceneObject& loading =
      ui::Rect(e, prefix + "Loading", &panel, ui::Fill({kCanvasWidth, kCanvasHeight}), false);
  ui::Image(loading, Color{0.05f, 0.06f, 0.1f, 1}).blocksPointer = true;
  SceneObject& loadingText = ui::Rect(e, prefix + "LoadingText", &loading, ui::Fill({800, 120}));
  ui::Text(loadingText, "LOADING...", 64, kWhite, A::Center, true);
  SceneObject& box =
      ui::Rect(e, prefix + "RewardBox", &panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {620, 220}});
  ui::Image(box, kDark, "round");
  SceneObject& reward =
      ui::Rect(e, prefix + "Reward", &box, {{0.4f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 180}});
  ui::Text(reward, "0", 120, kGold, A::Center, true);
  SceneObject& coin =
      ui::Rect(e, prefix + "RewardCoin", &box, {{0.8f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}});
  ui::Image(coin, kGold, "circle");
  SceneObject& heading =
      ui::Rect(e, prefix + "Title", &panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -330}, {900, 160}});
  ui::Text(heading, title, 120, titleColor, A::Center, true);
  rewardText = &reward;
  return panel;
}

}  // namespace

Hud BuildHud(Engine& e) {
  Hud h{};
  SceneObject& canvas = ui::Rect(e, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));

  // --- top -----------------------------------------------------------------------------------
  h.playerHealth =
      &HealthBlock(e, "PlayerHealth", canvas, false, Color{0.25f, 0.85f, 0.3f, 1}, "YOU");
  h.enemyHealth =
      &HealthBlock(e, "EnemyHealth", canvas, true, Color{0.95f, 0.25f, 0.2f, 1}, "OPPONENT");
  SceneObject& level =
      ui::Rect(e, "LevelText", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {420, 90}});
  ui::Text(level, "LEVEL 1", 64, kWhite, A::Center, true);
  h.levelText = &level;

  SceneObject& coins = ui::Rect(e, "CoinBox", &canvas, {{0, 0}, {0, 0}, {40, 40}, {250, 84}});
  ui::Image(coins, kDark, "round");
  SceneObject& coinIcon =
      ui::Rect(e, "CoinIcon", &coins, {{0, 0.5f}, {0, 0.5f}, {12, 0}, {60, 60}});
  ui::Image(coinIcon, kGold, "circle");
  SceneObject& coinText =
      ui::Rect(e, "TextCoin", &coins, {{0, 0.5f}, {0, 0.5f}, {84, 0}, {160, 70}});
  ui::Text(coinText, "0", 56, kGold, A::Left, true);
  h.textCoin = &coinText;

  h.btnSetting = &ui::Button(e, "BtnSetting", &canvas, {{1, 0}, {1, 0}, {-40, 40}, {90, 90}},
                             Color{0.35f, 0.38f, 0.48f, 1}, "II", 44);
  ui::Button(e, "BtnAds", &canvas, {{1, 0}, {1, 0}, {-150, 40}, {170, 90}},
             Color{0.8f, 0.2f, 0.3f, 1}, "NO ADS", 34);

  // --- rating labels, folded flat until the meter's rating pops one up --------------------------
  const struct {
    const char* name;
    const char* text;
    Color color;
  } ratings[] = {{"TextBad", "BAD", Color{1, 0.35f, 0.3f, 1}},
                 {"TextGood", "GOOD!", Color{1, 0.85f, 0.2f, 1}},
                 {"TextPerfect", "PERFECT!!", Color{0.4f, 1, 0.45f, 1}}};
  for (const auto& r : ratings) {
    SceneObject& label =
        ui::Rect(e, r.name, &canvas, {{0.5f, 0.3f}, {0.5f, 0.5f}, {0, 0}, {760, 150}});
    ui::Text(label, r.text, 120, r.color, A::Center, true);
    label.transform().SetLocalScale(Vec3(1, 0, 1));
  }

  // --- bottom: meter (hidden until the start), start button, shield, boosters -------------------
  SceneObject& slider =
      ui::Rect(e, "PowerSlider", &canvas,
               {{0.5f, 1}, {0.5f, 1}, {0, -kBottomClear - 430}, {900, 70}}, false);
  auto& meter = slider.AddComponent<UiSlider>();
  meter.minValue = 0;
  meter.maxValue = 200;
  SceneObject& track = ui::Rect(e, "Background", &slider, ui::Fill({900, 70}));
  ui::Image(track, kDark, "round");
  SceneObject& fillArea = ui::Rect(e, "Fill Area", &slider, ui::Fill({880, 54}));
  SceneObject& fill = ui::Rect(e, "Fill", &fillArea, ui::Fill({880, 54}));
  UiImage& fillImage = ui::Image(fill, Color{1, 0.55f, 0.1f, 1}, "round");
  fillImage.filled = true;
  SceneObject& slideArea = ui::Rect(e, "Handle Slide Area", &slider, ui::Fill({860, 70}));
  SceneObject& handle =
      ui::Rect(e, "Handle", &slideArea, {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 110}});
  ui::Image(handle, kWhite, "round");
  SceneObject& handleText =
      ui::Rect(e, "TextHandle", &handle, {{0.5f, 0}, {0.5f, 1}, {0, -12}, {220, 90}});
  ui::Text(handleText, "", 64, kWhite, A::Center, true);
  meter.fill = &fillImage;
  meter.handle = handle.GetComponent<UiRect>();
  meter.SetValue(0);
  SceneObject& meterLabel =
      ui::Rect(e, "PowerLabel", &slider, {{0.5f, 1}, {0.5f, 0}, {0, 10}, {400, 50}});
  ui::Text(meterLabel, "POWER", 36, Color{0.85f, 0.9f, 1, 1});
  h.powerSlider = &slider;
  h.textHandle = &handleText;

  h.btnTabToPlay = &ui::Button(e, "BtnTabToPlay", &canvas,
                               {{0.5f, 1}, {0.5f, 1}, {0, -kBottomClear - 260}, {620, 150}},
                               Color{0.98f, 0.7f, 0.1f, 1}, "TAP TO SLAP", 64);
  h.btnShieldAd = &ui::Button(e, "BtnShieldAd", &canvas,
                              {{0, 1}, {0, 1}, {40, -kBottomClear - 260}, {170, 150}},
                              Color{0.2f, 0.55f, 0.9f, 1}, "SHIELD", 34);
  SceneObject& adTag =
      ui::Rect(e, "BtnShieldAdTag", h.btnShieldAd, {{1, 0}, {1, 0}, {8, -8}, {64, 40}});
  ui::Image(adTag, Color{0.95f, 0.25f, 0.25f, 1}, "round");
  ui::Text(adTag, "AD", 26, kWhite, A::Center, true);

  SceneObject& boosters =
      ui::Rect(e, "PanelBooster", &canvas, {{0.5f, 1}, {0.5f, 1}, {0, -kBottomClear}, {1000, 220}});
  ui::Image(boosters, kDark, "round");
  const struct {
    const char* button;
    const char* label;
    const char* text;
    Color color;
    float x;
  } kinds[] = {{"BtnHealthBooster", "TextHealthBoosterCounter", "HEALTH (0)",
                Color{0.85f, 0.2f, 0.3f, 1}, -250},
               {"BtnPowerBooster", "TextSlapBoosterCounter", "POWER (0)",
                Color{0.95f, 0.55f, 0.1f, 1}, 250}};
  SceneObject* labels[2] = {};
  for (int i = 0; i < 2; ++i) {
    const auto& k = kinds[i];
    SceneObject& b =
        ui::Rect(e, k.button, &boosters, {{0.5f, 0.5f}, {0.5f, 0.5f}, {k.x, 0}, {470, 190}});
    ui::Image(b, k.color, "round");
    b.AddComponent<UiButton>();
    SceneObject& label = ui::Rect(e, k.label, &b, {{0.5f, 0}, {0.5f, 0}, {0, 22}, {440, 70}});
    ui::Text(label, k.text, 48, kWhite, A::Center, true);
    // The price: the coin just left of the middle, the amount starting just right of it.
    SceneObject& price =
        ui::Rect(e, std::string(k.button) + "Price", &b, {{0.5f, 1}, {0, 1}, {8, -22}, {200, 64}});
    ui::Text(price, "100", 44, kGold, A::Left, true);
    SceneObject& icon =
        ui::Rect(e, std::string(k.button) + "Coin", &b, {{0.5f, 1}, {1, 1}, {-8, -26}, {56, 56}});
    ui::Image(icon, kGold, "circle");
    labels[i] = &label;
  }
  h.panelBooster = &boosters;
  // Above the start button, clear of it by a gap; empty until other screens add their buttons.
  h.modeBar = &ui::Rect(e, "ModeBar", &boosters,
                        {{0.5f, 0}, {0.5f, 1}, {0, -kModeBarLift}, {kModeBarWidth, 96}});
  h.textHealthBoosterCounter = labels[0];
  h.textSlapBoosterCounter = labels[1];

  // --- settings panel (the game stands still while it is open) ----------------------------------
  SceneObject& setting =
      ui::Rect(e, "Setting", &canvas, ui::Fill({kCanvasWidth, kCanvasHeight}), false);
  ui::Image(setting, kDim).blocksPointer = true;
  SceneObject& window = ui::Rect(e, "SettingWindow", &setting, ui::Fill({820, 720}));
  ui::Image(window, Color{0.16f, 0.18f, 0.26f, 0.97f}, "round");
  SceneObject& settingTitle =
      ui::Rect(e, "SettingTitle", &window, {{0.5f, 0}, {0.5f, 0}, {0, 50}, {700, 110}});
  ui::Text(settingTitle, "SETTINGS", 84, kWhite, A::Center, true);
  SceneObject& paused = ui::Rect(e, "SettingPaused", &window, ui::Fill({700, 100}));
  ui::Text(paused, "Game paused", 52, Color{0.8f, 0.85f, 0.95f, 1});
  h.setting = &setting;
  h.btnSettingClose =
      &ui::Button(e, "BtnSettingClose", &window, {{0.5f, 1}, {0.5f, 1}, {0, -60}, {440, 130}},
                  Color{0.25f, 0.75f, 0.35f, 1}, "RESUME", 56);

  // --- result panels ----------------------------------------------------------------------------
  h.panelWin = &ResultPanel(e, "PanelWin", canvas, "Win", "YOU WIN!", kGold, h.winReward);
  ui::Button(e, "BtnCoinX2", h.panelWin, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {620, 150}},
             Color{0.25f, 0.75f, 0.35f, 1}, "x2 COINS", 64);
  ui::Button(e, "BtnWinNoThanks", h.panelWin, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 360}, {460, 110}},
             Color{0.35f, 0.38f, 0.48f, 1}, "NO THANKS", 48);
  h.panelLose = &ResultPanel(e, "PanelLose", canvas, "Lose", "YOU LOSE", Color{1, 0.35f, 0.3f, 1},
                             h.loseReward);
  ui::Button(e, "BtnSlapReward", h.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {620, 150}},
             Color{0.25f, 0.75f, 0.35f, 1}, "ONE MORE SLAP", 56);
  ui::Button(e, "BtnLoseNoThanks", h.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 360}, {460, 110}},
             Color{0.35f, 0.38f, 0.48f, 1}, "NO THANKS", 48);
  return h;
}

SceneObject& AddModeButton(Engine& engine, const Hud& hud, std::string name, std::string label,
                           Color color) {
  SceneObject& bar = *hud.modeBar;
  SceneObject& button =
      ui::Button(engine, std::move(name), &bar, {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 96}}, color,
                 std::move(label), 36);
  const int count = bar.transform().childCount();
  constexpr float kGap = 20;
  const float width = std::min(300.0f, (kModeBarWidth - kGap * (count - 1)) / count);
  const float row = width * count + kGap * (count - 1);
  for (int i = 0; i < count; ++i) {
    SceneObject& child = bar.transform().GetChild(i);
    auto& rect = child.Require<UiRect>();
    rect.size.x = width;
    rect.offset.x = (kModeBarWidth - row) / 2 + width / 2 + i * (width + kGap);
    child.transform().GetChild(0).Require<UiRect>().size.x = width;
  }
  return button;
}

}  // namespace slap::main_scene
