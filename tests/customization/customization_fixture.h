// Drives the customization screen headless: the real "Customization" scene, or a tiny screen a
// test builds itself, with clicks by object name and pointer drags on the canvas.
#pragma once

#include <functional>
#include <string>

#include "customization/Animations.h"
#include "customization/Customizations.h"
#include "customization/DragToRotate.h"
#include "customization/ModelPick.h"
#include "duel/duel_fixture.h"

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
  Vec2 ModelCenter() { return ModelScreenBounds(engine, model()).center(); }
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
