// The match scene's interface on the 1080 x 1920 canvas: health blocks, level and coins along the
// top; rating labels in the middle; the power meter, the start button and the booster panel along
// the bottom; the settings panel and the two result panels over everything (created last, so they
// are drawn on top and take the presses).
#include <algorithm>
#include <string>

#include "core/Engine.h"
#include "core/Media.h"
#include "duel/PlayerManager.h"
#include "scenes/MainSceneParts.h"

namespace slap::main_scene {

namespace {

using ui::Place;
using A = UiText::Align;

using ui::kGold;
using ui::kWhite;
// Behind a panel the game stays in sight, darkened well enough that nothing on it reads.
const Color kDim{0.02f, 0.02f, 0.05f, 0.82f};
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
  ui::Image(frame, ui::kInset, "round");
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
// child 1 the card, whose child 0 is the reward text (on its own plaque). The panel's buttons
// come after the card, so they are drawn over it.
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
      ui::Rect(e, prefix + "RewardBox", &panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 1040}});
  ui::Image(box, ui::kCard, "round");
  // Child 0 of the card: the reward, big, on a dark plaque with the coin beside it.
  SceneObject& reward =
      ui::Rect(e, prefix + "Reward", &box, {{0.5f, 0}, {0.5f, 0}, {0, 250}, {640, 200}});
  ui::Image(reward, ui::kInset, "round");
  ui::Text(reward, "0", 130, kGold, A::Center, true);
  SceneObject& coin =
      ui::Rect(e, prefix + "RewardCoin", &reward, {{1, 0.5f}, {0.5f, 0.5f}, {-70, 0}, {110, 110}});
  ui::Image(coin, kGold, "coin");
  SceneObject& band =
      ui::Rect(e, prefix + "Header", &box, {{0.5f, 0}, {0.5f, 0}, {0, 0}, {880, 190}});
  ui::Image(band, titleColor, "round");
  SceneObject& heading = ui::Rect(e, prefix + "Title", &band, ui::Fill({840, 170}));
  ui::Text(heading, title, 110, kWhite, A::Center, true);
  SceneObject& caption =
      ui::Rect(e, prefix + "Caption", &box, {{0.5f, 0}, {0.5f, 0}, {0, 200}, {800, 60}});
  ui::Text(caption, "REWARD", 40, Color{0.75f, 0.8f, 0.95f, 1}, A::Center, true);
  rewardText = &reward;
  return panel;
}

}  // namespace

Hud BuildHud(Engine& e) {
  Hud h{};
  SceneObject& canvas = ui::Rect(e, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));

  // --- top -----------------------------------------------------------------------------------
  // A shade behind the top row, so the numbers read over the crowd.
  SceneObject& shade =
      ui::Rect(e, "TopShade", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 0}, {kCanvasWidth, 300}});
  ui::Image(shade, Color{0.03f, 0.04f, 0.08f, 0.55f});
  h.playerHealth =
      &HealthBlock(e, "PlayerHealth", canvas, false, Color{0.25f, 0.85f, 0.3f, 1}, "YOU");
  h.enemyHealth =
      &HealthBlock(e, "EnemyHealth", canvas, true, Color{0.95f, 0.25f, 0.2f, 1}, "OPPONENT");
  SceneObject& level =
      ui::Rect(e, "LevelText", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {420, 90}});
  ui::Text(level, "LEVEL 1", 64, kWhite, A::Center, true);
  h.levelText = &level;

  SceneObject& coins = ui::Rect(e, "CoinBox", &canvas, {{0, 0}, {0, 0}, {40, 40}, {250, 84}});
  ui::Image(coins, ui::kInset, "round");
  SceneObject& coinIcon =
      ui::Rect(e, "CoinIcon", &coins, {{0, 0.5f}, {0, 0.5f}, {12, 0}, {60, 60}});
  ui::Image(coinIcon, kGold, "coin");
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
        ui::Rect(e, r.name, &canvas, {{0.5f, 0.205f}, {0.5f, 0.5f}, {0, 0}, {860, 140}});
    ui::Text(label, r.text, 104, r.color, A::Center, true);
    label.transform().SetLocalScale(Vec3(1, 0, 1));
  }

  // --- bottom: meter (hidden until the start), start button, shield, boosters -------------------
  SceneObject& slider =
      ui::Rect(e, "PowerSlider", &canvas,
               {{0.5f, 1}, {0.5f, 1}, {0, -kBottomClear - 120}, {940, 84}}, false);
  auto& meter = slider.AddComponent<UiSlider>();
  meter.minValue = 0;
  meter.maxValue = 200;
  SceneObject& track = ui::Rect(e, "Background", &slider, ui::Fill({940, 84}));
  ui::Image(track, ui::kInset, "round");
  // The rating zones where the duel rates a release: bad at both ends, good, perfect around the
  // middle (the meter's value folds about 100).
  {
    const float inner = 916, lo = 0, hi = 200;
    const float badEnd = PlayerManager::kBadMax + 1, goodEnd = PlayerManager::kGoodMax + 1;
    const struct {
      const char* name;
      float from, to;
      Color color;
    } zones[] = {{"ZoneBadLow", lo, badEnd, Color{0.85f, 0.25f, 0.22f, 1}},
                 {"ZoneGoodLow", badEnd, goodEnd, Color{0.98f, 0.75f, 0.15f, 1}},
                 {"ZonePerfect", goodEnd, hi - goodEnd + 1, Color{0.3f, 0.85f, 0.35f, 1}},
                 {"ZoneGoodHigh", hi - goodEnd + 1, hi - badEnd + 1, Color{0.98f, 0.75f, 0.15f, 1}},
                 {"ZoneBadHigh", hi - badEnd + 1, hi, Color{0.85f, 0.25f, 0.22f, 1}}};
    for (const auto& z : zones) {
      const float x0 = z.from / (hi - lo) * inner, x1 = z.to / (hi - lo) * inner;
      SceneObject& zone =
          ui::Rect(e, z.name, &track, {{0, 0.5f}, {0, 0.5f}, {12 + x0, 0}, {x1 - x0, 60}});
      ui::Image(zone, z.color);
    }
    SceneObject& centre =
        ui::Rect(e, "ZoneCentre", &track, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {8, 84}});
    ui::Image(centre, kWhite);
  }
  SceneObject& fillArea = ui::Rect(e, "Fill Area", &slider, ui::Fill({916, 60}));
  SceneObject& fill = ui::Rect(e, "Fill", &fillArea, ui::Fill({916, 60}));
  // A light veil over the zones already swept.
  UiImage& fillImage = ui::Image(fill, Color{1, 1, 1, 0.22f});
  fillImage.filled = true;
  SceneObject& slideArea = ui::Rect(e, "Handle Slide Area", &slider, ui::Fill({900, 84}));
  SceneObject& handle =
      ui::Rect(e, "Handle", &slideArea, {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {34, 130}});
  ui::Image(handle, kWhite, "round");
  SceneObject& handleText =
      ui::Rect(e, "TextHandle", &handle, {{0.5f, 0}, {0.5f, 1}, {0, -14}, {220, 96}});
  ui::Text(handleText, "", 76, kWhite, A::Center, true);
  meter.fill = &fillImage;
  meter.handle = handle.GetComponent<UiRect>();
  meter.SetValue(0);
  SceneObject& meterLabel =
      ui::Rect(e, "PowerLabel", &slider, {{0.5f, 1}, {0.5f, 0}, {0, 14}, {600, 50}});
  ui::Text(meterLabel, "HOLD AND RELEASE IN THE GREEN", 34, Color{0.85f, 0.9f, 1, 1}, A::Center,
           true);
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
  ui::Image(boosters, ui::kCard, "round");
  const struct {
    const char* button;
    const char* label;
    const char* text;
    const char* gives;
    Color color;
    float x;
  } kinds[] = {{"BtnHealthBooster", "TextHealthBoosterCounter", "HEALTH (0)", "+20 HEALTH",
                Color{0.85f, 0.2f, 0.3f, 1}, -250},
               {"BtnPowerBooster", "TextSlapBoosterCounter", "POWER (0)", "+5 TO 9 SLAP POWER",
                Color{0.95f, 0.55f, 0.1f, 1}, 250}};
  SceneObject* labels[2] = {};
  for (int i = 0; i < 2; ++i) {
    const auto& k = kinds[i];
    SceneObject& b =
        ui::Rect(e, k.button, &boosters, {{0.5f, 0.5f}, {0.5f, 0.5f}, {k.x, 0}, {470, 190}});
    ui::Image(b, k.color, "round");
    b.AddComponent<UiButton>();
    SceneObject& label = ui::Rect(e, k.label, &b, {{0.5f, 0}, {0.5f, 0}, {0, 14}, {440, 62}});
    ui::Text(label, k.text, 46, kWhite, A::Center, true);
    // What it gives, for good: it counts in every later match too.
    SceneObject& gives = ui::Rect(e, std::string(k.button) + "Gives", &b,
                                  {{0.5f, 0}, {0.5f, 0}, {0, 76}, {440, 44}});
    ui::Text(gives, k.gives, 32, Color{1, 0.95f, 0.9f, 1}, A::Center, true);
    // The price: the coin just left of the middle, the amount starting just right of it.
    SceneObject& price =
        ui::Rect(e, std::string(k.button) + "Price", &b, {{0.5f, 1}, {0, 1}, {8, -14}, {200, 60}});
    ui::Text(price, "100", 44, kGold, A::Left, true);
    SceneObject& icon =
        ui::Rect(e, std::string(k.button) + "Coin", &b, {{0.5f, 1}, {1, 1}, {-8, -18}, {52, 52}});
    ui::Image(icon, kGold, "coin");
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
  SceneObject& window = ui::Rect(e, "SettingWindow", &setting, ui::Fill({820, 760}));
  ui::Image(window, ui::kCard, "round");
  SceneObject& settingHeader =
      ui::Rect(e, "SettingHeader", &window, {{0.5f, 0}, {0.5f, 0}, {0, 0}, {820, 170}});
  ui::Image(settingHeader, Color{0.3f, 0.42f, 0.85f, 1}, "round");
  SceneObject& settingTitle = ui::Rect(e, "SettingTitle", &settingHeader, ui::Fill({780, 150}));
  ui::Text(settingTitle, "PAUSED", 96, kWhite, A::Center, true);
  SceneObject& paused =
      ui::Rect(e, "SettingPaused", &window, {{0.5f, 1}, {0.5f, 1}, {0, -330}, {700, 80}});
  ui::Text(paused, "Game paused", 48, Color{0.8f, 0.85f, 0.95f, 1});
  h.setting = &setting;
  // Sound on or off, kept by a switch that lives on the always-present pause button. The middle
  // of the screen stays free of controls: a press there is a slap when the duel runs.
  SceneObject& sound =
      ui::Button(e, "BtnSound", &window, {{0.5f, 1}, {0.5f, 1}, {0, -180}, {520, 120}},
                 Color{0.36f, 0.39f, 0.5f, 1}, "SOUND ON", 52);
  auto& soundSwitch = h.btnSetting->AddComponent<SoundSwitch>();
  soundSwitch.label = sound.transform().GetChild(0).GetComponent<UiText>();
  sound.Require<UiButton>().AddListener([sw = Ref<SoundSwitch>(&soundSwitch)] {
    if (sw) sw->Flip();
  });
  h.btnSettingClose =
      &ui::Button(e, "BtnSettingClose", &window, {{0.5f, 1}, {0.5f, 1}, {0, -30}, {520, 140}},
                  Color{0.2f, 0.72f, 0.32f, 1}, "RESUME", 60);

  // --- result panels: the offer first, NO THANKS smaller and last ------------------------------
  const Color green{0.2f, 0.72f, 0.32f, 1}, grey{0.36f, 0.39f, 0.5f, 1};
  h.panelWin = &ResultPanel(e, "PanelWin", canvas, "Win", "YOU WIN!", Color{0.95f, 0.62f, 0.1f, 1},
                            h.winReward);
  SceneObject& x2 =
      ui::Button(e, "BtnCoinX2", h.panelWin, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {660, 170}},
                 green, "      x2 COINS", 66);
  ui::VideoBadge(e, x2);
  ui::Button(e, "BtnWinNoThanks", h.panelWin, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 390}, {380, 92}},
             grey, "NO THANKS", 40);
  h.panelLose = &ResultPanel(e, "PanelLose", canvas, "Lose", "YOU LOSE",
                             Color{0.85f, 0.22f, 0.25f, 1}, h.loseReward);
  SceneObject& again =
      ui::Button(e, "BtnSlapReward", h.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {660, 160}},
                 green, "      ONE MORE SLAP", 54);
  ui::VideoBadge(e, again);
  ui::Button(e, "BtnLoseNoThanks", h.panelLose, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 410}, {380, 92}},
             grey, "NO THANKS", 40);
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
