// The shared headless engine (support/HeadlessFixture.h) with helpers that build small interface
// scenes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Ui.h"
#include "support/HeadlessFixture.h"

namespace slap::testing {

class UiFixture : public HeadlessTest {
 protected:
  // Runs frames until the scripted input has played out, plus one.
  void StepUntilScriptDone(int limit = 600) {
    for (int i = 0; i < limit && !input.Done(); ++i) Frames();
    Frames();
  }
  // Seconds of the frame after the next one: a time the script can aim at.
  double Soon(int framesAhead = 1) const {
    return engine.time().unscaledTime + kFrame * framesAhead;
  }

  // An object with a rect anchored and pivoted at its top-left corner, so `r` is where it sits
  // under a parent that fills the canvas.
  SceneObject& MakeRect(const std::string& name, CanvasRect r, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent);
    auto& rect = o.AddComponent<UiRect>();
    rect.anchor = {0, 0};
    rect.pivot = {0, 0};
    rect.offset = {r.x, r.y};
    rect.size = {r.w, r.h};
    return o;
  }

  UiButton& MakeButton(const std::string& name, CanvasRect r, SceneObject* parent = nullptr) {
    return MakeRect(name, r, parent).AddComponent<UiButton>();
  }
};

}  // namespace slap::testing
