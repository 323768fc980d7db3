// The shared headless engine (support/HeadlessFixture.h), its tween system and helpers that build
// bare objects and read angles back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Tween.h"
#include "support/HeadlessFixture.h"

namespace slap::testing {

inline constexpr double kTweenFrame = kFrame;

class TweenFixture : public HeadlessTest {
 protected:
  // Steps whole frames for `s` seconds (the values used here are whole numbers of frames).
  void StepSeconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  double now() const { return engine.time().time; }

  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
    return engine.CreateObject(name, parent);
  }

  Tweens& tweens = engine.System<Tweens>();
};

// Angles equal up to a whole turn.
inline ::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-3f) {
  const float d = std::fabs(DeltaAngle(actual, expected));
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is " << d << " degrees from " << expected;
}

inline ::testing::AssertionResult SameAngles(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    auto r = SameAngle(actual[i], expected[i], tolerance);
    if (!r) return r << " (axis " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

// The same rotation (q and -q are one rotation), component by component.
inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected,
                                               float tolerance = 1e-5f) {
  if (glm::dot(actual, expected) < 0) actual = -actual;
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure()
             << "component " << i << ": " << actual[i] << " vs " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace slap::testing
