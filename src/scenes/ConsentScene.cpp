// The consent scene, the first one the game opens: a splash backdrop, the privacy-policy panel
// with its accept and policy-link controls, the splash controller, the background object that
// stays for the whole run, and the ad network controllers (whichever scene comes first adds them).
#include <string>

#include "ads/AdControllers.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "flow/SceneFlow.h"
#include "flow/SplashManager.h"
#include "scenes/MainSceneUi.h"
#include "scenes/Scenes.h"

namespace slap {

namespace {

// Where the policy link control sends the player (the same page as the pause panel's PRIVACY).
// Only an http or https address opens at all.
constexpr const char* kPolicyLink = "https://slapduel.example/privacypolicy/";

using ui::kGold;
using ui::kWhite;
const Color kSoft{0.82f, 0.86f, 0.95f, 1};

}  // namespace

void BuildConsentScene(Engine& engine) {
  AddAdControllers(engine, AdSettings::Test());

  SceneObject& camera = engine.CreateObject("Main Camera");
  camera.transform().SetLocalPosition(Vec3(0, 1.6f, -4));
  camera.AddComponent<Camera>().background = Color{0.1f, 0.11f, 0.17f, 1};

  // Kept across every later load; the consent scene is loaded once per launch, so there is one.
  engine.CreateObject("Background").AddComponent<bgScript>();

  using ui::Place;
  using A = UiText::Align;
  SceneObject& canvas =
      ui::Rect(engine, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));
  SceneObject& title =
      ui::Rect(engine, "SplashTitle", &canvas, {{0.5f, 0.3f}, {0.5f, 0.5f}, {0, 0}, {1000, 220}});
  ui::Text(title, "SLAP DUEL", 160, kGold, A::Center, true);
  SceneObject& hint =
      ui::Rect(engine, "SplashHint", &canvas, {{0.5f, 0.7f}, {0.5f, 0.5f}, {0, 0}, {900, 100}});
  ui::Text(hint, "LOADING...", 56, kSoft);

  // Over the splash until the player accepts; swallows presses meant for anything below.
  SceneObject& panel =
      ui::Rect(engine, "PanelPolicy", &canvas, ui::Fill({kCanvasWidth, kCanvasHeight}));
  ui::Image(panel, Color{0, 0, 0, 0.7f}).blocksPointer = true;
  SceneObject& window = ui::Rect(engine, "PolicyWindow", &panel, ui::Fill({900, 1000}));
  ui::Image(window, Color{0.16f, 0.18f, 0.26f, 0.98f}, "round");
  SceneObject& heading =
      ui::Rect(engine, "PolicyTitle", &window, {{0.5f, 0}, {0.5f, 0}, {0, 60}, {800, 120}});
  ui::Text(heading, "BEFORE YOU PLAY", 76, kWhite, A::Center, true);
  const char* lines[] = {"This game keeps your progress", "on this device and shows adverts.",
                         "Please read and accept", "our privacy policy."};
  for (int i = 0; i < 4; ++i) {
    SceneObject& line = ui::Rect(engine, "PolicyText" + std::to_string(i + 1), &window,
                                 {{0.5f, 0}, {0.5f, 0}, {0, 240.0f + 80.0f * i}, {820, 72}});
    ui::Text(line, lines[i], 48, kSoft);
  }
  SceneObject& policy =
      ui::Button(engine, "BtnPolicy", &window, {{0.5f, 1}, {0.5f, 1}, {0, -260}, {560, 110}},
                 Color{0.3f, 0.34f, 0.46f, 1}, "PRIVACY POLICY", 46);
  SceneObject& accept =
      ui::Button(engine, "BtnAccept", &window, {{0.5f, 1}, {0.5f, 1}, {0, -80}, {560, 150}},
                 Color{0.25f, 0.75f, 0.35f, 1}, "ACCEPT", 70);

  SceneObject& controller = engine.CreateObject("SplashManager");
  auto& splash = controller.AddComponent<SplashManager>();
  splash.policyLink = kPolicyLink;
  splash.PanelPolicy = &panel;
  ui::Bind(accept, controller, "Accept");
  ui::Bind(policy, controller, "_policy");
}

}  // namespace slap
