// A tiny fighter for the animator tests: a model root "Fighter" with bones "Arm", "Arm/Hand" and
// "Head" (plus a decoy "Hand" right under the root), an Animator on the root, and a behaviour that
// notes every operation a clip event calls on it. Driven by the shared headless engine
// (support/HeadlessFixture.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Operations.h"
#include "support/HeadlessFixture.h"

namespace slap::animtest {

using testing::kFrame;

// What a clip event saw when it called in.
struct Call {
  std::string op;
  uint64_t frame;
  std::string state;  // layer 0's state at the call
};

class HitRecorder : public Behaviour {
 public:
  std::vector<Call> calls;
  Animator* animator = nullptr;
  bool disableAnimatorOnHit = false;

  void OnSlapHit() {
    Note("OnSlapHit");
    if (disableAnimatorOnHit) animator->SetEnabled(false);
  }
  void Swing() { Note("Swing"); }
  // Reaches for an object the scene does not have: the engine's missing-object fault.
  void Boom() {
    Note("Boom");
    engine().Require("Nowhere");
    Note("after Boom");  // never reached
  }

  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<HitRecorder> kOps[] = {
        {"OnSlapHit", &HitRecorder::OnSlapHit},
        {"Swing", &HitRecorder::Swing},
        {"Boom", &HitRecorder::Boom},
    };
    return InvokeFromTable(*this, kOps, op, a);
  }

  size_t Count(std::string_view op) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.op == op ? 1 : 0;
    return n;
  }
  std::vector<uint64_t> Frames(std::string_view op) const {
    std::vector<uint64_t> out;
    for (const Call& c : calls) {
      if (c.op == op) out.push_back(c.frame);
    }
    return out;
  }

 private:
  void Note(std::string op) {
    calls.push_back({std::move(op), engine().time().frameCount,
                     animator ? animator->currentState(0) : std::string()});
  }
};

// Clip building helpers.
inline AnimationCurve Euler(std::string path, std::vector<Keyframe> keys) {
  return {std::move(path), AnimationCurve::Property::LocalEuler, std::move(keys)};
}
inline AnimationCurve Position(std::string path, std::vector<Keyframe> keys) {
  return {std::move(path), AnimationCurve::Property::LocalPosition, std::move(keys)};
}
inline std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop,
                                           std::vector<AnimationCurve> curves = {},
                                           std::vector<ClipEvent> events = {}) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

class AnimatorTest : public testing::HeadlessTest {
 protected:
  // Builds the fighter with this controller. The controller is set before the bones exist, as a
  // rig builder may do; the animator resolves its paths when it first plays.
  void Build(AnimatorController controller) {
    auto shared = std::make_shared<const AnimatorController>(std::move(controller));
    engine.RegisterScene("Rig", [this, shared](Engine& e) {
      root = &e.CreateObject("Fighter");
      animator = &root->AddComponent<Animator>();
      animator->SetController(shared);
      recorder = &root->AddComponent<HitRecorder>();
      recorder->animator = animator;
      arm = &e.CreateObject("Arm", root);
      hand = &e.CreateObject("Hand", arm);
      head = &e.CreateObject("Head", root);
      decoy = &e.CreateObject("Hand", root);
    });
    engine.LoadSceneNow("Rig");
  }

  // Steps n frames and lists layer 0's states in the order they were seen at frame ends, each
  // with the frame it was first seen in ("Sad@2").
  std::vector<std::string> StatesOver(int n, int layer = 0) {
    std::vector<std::string> seen;
    std::string last;
    for (int i = 0; i < n; ++i) {
      Frames();
      const std::string& now = animator->currentState(layer);
      if (now != last) seen.push_back(now + "@" + std::to_string(frame()));
      last = now;
    }
    return seen;
  }

  SceneObject* root = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* hand = nullptr;
  SceneObject* head = nullptr;
  SceneObject* decoy = nullptr;
  Animator* animator = nullptr;
  HitRecorder* recorder = nullptr;
};

// Signed difference of two angles in degrees, for comparing Euler readings ([0, 360) wrapped).
inline float AngleGap(float a, float b) {
  return DeltaAngle(a, b);
}

}  // namespace slap::animtest
