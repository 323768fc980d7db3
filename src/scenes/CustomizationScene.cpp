// The customization screen "Customization": the model on a small stage in the upper half, and
// below it one row per part group, one for the suits and one for the animations, each with a
// previous and a next button around the name of what is shown. BACK returns to "Main".
#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Media.h"
#include "customization/Animations.h"
#include "customization/Customizations.h"
#include "customization/DragToRotate.h"
#include "physics/Colliders.h"
#include "scenes/CustomizationModel.h"
#include "scenes/MainSceneUi.h"
#include "scenes/Props.h"
#include "scenes/Scenes.h"

namespace slap {

namespace {

using A = UiText::Align;
using ui::kDark;
using ui::kGold;
using ui::kWhite;

const Color kStep{0.25f, 0.5f, 0.9f, 1};
const Color kCaption{0.85f, 0.9f, 1, 1};
// The rows end clear of the ad banner along the bottom edge (150 on the canvas) with a gap, as
// on the match screen: the banner stays up when the player comes here from there.
constexpr float kRowHeight = 100;
constexpr float kFirstRow = kCanvasHeight - 150 - 30 - 7 * kRowHeight;

struct Row {
  UiButton* previous;
  UiButton* next;
  UiText* label;
};

// Caption on the left, then "<", the name of what is shown, ">".
Row StepRow(Engine& e, SceneObject& canvas, int index, const std::string& caption,
            const std::string& key) {
  const float y = kFirstRow + kRowHeight * static_cast<float>(index);
  SceneObject& row = ui::Rect(e, key + "Row", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, y}, {1000, 90}});
  ui::Image(row, kDark, "round");
  SceneObject& cap = ui::Rect(e, key + "Caption", &row, {{0, 0.5f}, {0, 0.5f}, {30, 0}, {220, 80}});
  ui::Text(cap, caption, 40, kCaption, A::Left, true);
  SceneObject& prev = ui::Button(e, "Btn" + key + "Previous", &row,
                                 {{0, 0.5f}, {0, 0.5f}, {260, 0}, {110, 80}}, kStep, "<", 52);
  SceneObject& name = ui::Rect(e, "Text" + key, &row, {{0, 0.5f}, {0, 0.5f}, {380, 0}, {490, 80}});
  UiText& label = ui::Text(name, "", 46, kWhite, A::Center, true);
  SceneObject& next = ui::Button(e, "Btn" + key + "Next", &row,
                                 {{1, 0.5f}, {1, 0.5f}, {-20, 0}, {110, 80}}, kStep, ">", 52);
  return {&prev.Require<UiButton>(), &next.Require<UiButton>(), &label};
}

void BuildStage(Engine& e) {
  SceneObject& stage = e.CreateObject("Stage");
  Prop(e, "StageFloor", &stage, MeshRenderer::Primitive::Cylinder, Vec3(0, -0.05f, 0),
       Vec3(2.2f, 0.1f, 2.2f), Color{0.3f, 0.34f, 0.45f, 1});
  Prop(e, "StageBack", &stage, MeshRenderer::Primitive::Box, Vec3(0, 3, -4), Vec3(20, 8, 0.2f),
       Color{0.16f, 0.19f, 0.28f, 1});

  SceneObject& sun = e.CreateObject("Directional Light");
  sun.transform().SetLocalEulerAngles(Vec3(40, 150, 0));
  auto& light = sun.AddComponent<Light>();
  light.type = Light::Type::Directional;
  light.intensity = 0.9f;
  SceneObject& fill = e.CreateObject("Fill Light");
  fill.transform().SetLocalPosition(Vec3(-1.5f, 2.5f, 2.5f));
  auto& point = fill.AddComponent<Light>();
  point.intensity = 1.2f;
  point.range = 8;

  // In front of the model at chest height, looking back and a little down at it, so that it
  // stands in the upper half of the screen above the rows of controls.
  SceneObject& camera = e.CreateObject("Main Camera");
  camera.transform().SetLocalPosition(Vec3(0, 0.9f, 4.15f));
  camera.transform().SetLocalEulerAngles(Vec3(12, 180, 0));
  camera.AddComponent<Camera>().background = Color{0.12f, 0.14f, 0.22f, 1};
}

}  // namespace

void BuildCustomizationScene(Engine& engine) {
  BuildStage(engine);
  custom_scene::CustomModel model = custom_scene::BuildCustomModel(engine);
  // The pointer goes down on the model through its collider: a box about the whole figure.
  auto& body = model.root->AddComponent<BoxCollider>();
  body.center = Vec3(0, 0.92f, 0);
  body.size = Vec3(0.75f, 1.9f, 0.45f);
  model.root->AddComponent<DragToRotate>();

  SceneObject& canvas =
      ui::Rect(engine, "Canvas", nullptr, ui::Fill({kCanvasWidth, kCanvasHeight}));
  SceneObject& title =
      ui::Rect(engine, "CustomizeTitle", &canvas, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {600, 100}});
  ui::Text(title, "CUSTOMIZE", 72, kGold, A::Center, true);
  SceneObject& hint = ui::Rect(engine, "CustomizeHint", &canvas,
                               {{0.5f, 0}, {0.5f, 0}, {0, kFirstRow - 60}, {900, 50}});
  ui::Text(hint, "drag the fighter to turn it", 34, kCaption);
  SceneObject& back = ui::Button(engine, "BtnBack", &canvas, {{0, 0}, {0, 0}, {40, 40}, {200, 90}},
                                 Color{0.35f, 0.38f, 0.48f, 1}, "BACK", 40);
  back.Require<UiButton>().AddListener([&engine] { engine.LoadSceneAsync("Main"); });

  SceneObject& screen = engine.CreateObject("Customizations");
  auto& custom = screen.AddComponent<Customizations>();
  int row = 0;
  for (custom_scene::PartGroup& group : model.groups) {
    const Row r = StepRow(engine, canvas, row++, group.name, group.key);
    BodyPart part;
    part.bodyName = group.name;
    for (SceneObject* alternative : group.parts) part.bodyParts.emplace_back(alternative);
    part.nextBodyPart = r.next;
    part.previosBodyPart = r.previous;
    part.bodyNameDisplay = r.label;
    part.visibleInSuit = group.visibleInSuit;
    custom.allParts.push_back(std::move(part));
  }
  const Row suits = StepRow(engine, canvas, row++, "SUIT", "Suit");
  for (const custom_scene::SuitEntry& s : model.suits) custom.allSuits.push_back({s.name, s.parts});
  custom.nextSuit = suits.next;
  custom.previosSuit = suits.previous;
  custom.suitText = suits.label;

  const Row moves = StepRow(engine, canvas, row++, "MOVE", "Anim");
  auto& animations = screen.AddComponent<Animations>();
  animations._player = model.root;
  animations._animClipName = moves.label;
  ui::Bind(moves.next->object(), screen, "next");
  ui::Bind(moves.previous->object(), screen, "previous");
}

}  // namespace slap
