// A headless engine for the effects tests: 1/60 s frames, a captured log, and a scene "Stage"
// holding the service on "Service" plus whatever the test adds. Operations are called by name with
// stored arguments, the way the scenes' bindings call them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Media.h"
#include "core/Operations.h"
#include "core/Tween.h"
#include "effects/Helper.h"

namespace slap::testing {

// An object with a sound of `length` seconds.
inline AudioSource& Sound(Engine& e, std::string name, float length) {
  auto& source = e.CreateObject(std::move(name)).AddComponent<AudioSource>();
  source.clip = std::make_shared<AudioClip>(AudioClip{"beep", length});
  return source;
}

class EffectsFixture : public ::testing::Test {
 public:
  EffectsFixture() {
    engine.log().AddSink(log);
    engine.RegisterScene("Stage", [this](Engine& e) {
      e.CreateObject("Service").AddComponent<Helper>();
      if (content) content(e);
    });
  }

  // Builds the stage (again), with `build` adding the test's objects.
  void Stage(std::function<void(Engine&)> build = {}) {
    content = std::move(build);
    engine.LoadSceneNow("Stage");
  }
  Helper& service() { return engine.Require("Service").Require<Helper>(); }
  // Calls the service's operation by name; how many behaviours ran it.
  int Call(std::string_view op, OpArgs args = {}) {
    return SendOperation(engine.Require("Service"), op, args);
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
  // Whole frames for `s` seconds (the times used are whole numbers of frames).
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  SceneObject& Obj(std::string_view name) { return engine.Require(name); }
  bool Logged(std::string_view part) const {
    for (const auto& l : log->Lines()) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::function<void(Engine&)> content;
  std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
  Engine engine;
};

inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure()
             << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
             << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Angles equal up to a whole turn.
inline ::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-3f) {
  const float d = std::fabs(DeltaAngle(actual, expected));
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is " << d << " degrees from " << expected;
}

}  // namespace slap::testing
