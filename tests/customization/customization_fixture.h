// Drives the customization screen headless: the real "Customization" scene, or a tiny screen a
// test builds itself, with clicks by object name and pointer drags on the canvas.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "customization/Animations.h"
#include "customization/Customizations.h"
#include "customization/DragToRotate.h"
#include "duel/duel_fixture.h"
#include "physics/Pick.h"

namespace slap::testing {

class CustomizationFixture : public DuelFixture {
 protected:
  void LoadCustomization() {
    engine.LoadSceneNow("Customization");
    Frames(1);
  }
  // A screen made by `build`, registered under a name of its own.
  void LoadTiny(std::function<void(Engine&)> build) {
    engine.RegisterScene("Tiny", std::move(build));
    engine.LoadSceneNow("Tiny");
    Frames(1);
  }

  Customizations& screen() { return engine.RequireObjectOfType<Customizations>(); }
  bool Shown(const std::string& name) { return Obj(name).activeSelf(); }
  bool Interactable(const std::string& button) {
    return Obj(button).Require<UiButton>().interactable;
  }
  SceneObject& model() { return Obj("CustomModel"); }
  // The pointer is on the model here: what the pick from the camera hits.
  bool OnModel(Vec2 p) {
    RaycastHit hit;
    return PickAt(engine, p, hit) && hit.object == &model();
  }
  // The span of a canvas row the model covers, found by picking along it.
  struct Span {
    float left = 0, right = 0, y = 0;
    Vec2 middle() const { return {(left + right) / 2, y}; }
  };
  Span ModelRow(float y = 700) {
    Span s{kCanvasWidth, 0, y};
    for (float x = 0; x <= kCanvasWidth; x += 4) {
      if (!OnModel({x, y})) continue;
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
    }
    return s;
  }
  Vec2 ModelCenter() { return ModelRow().middle(); }
  float Yaw() { return model().transform().localEulerAngles().y; }

  // Pointer movements, one a frame.
  void PressAt(Vec2 p) {
    input.Down(now(), p);
    Frames(1);
  }
  void MoveTo(Vec2 p) {
    input.Add({now(), ScriptedInput::Kind::Move, p});
    Frames(1);
  }
  void ReleaseAt(Vec2 p) {
    input.Up(now(), p);
    Frames(1);
  }
};

}  // namespace slap::testing
