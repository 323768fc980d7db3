// The tweening library, two families:
//  - duration tweens: local position (or one axis), local rotation (Euler degrees, each axis the
//    short way), local scale (or one axis), a UI image's fill. Delay, ease (default OutQuad),
//    update and completion callbacks, elapsed time; StopAll stops this family only.
//  - looped tweens: rotate-to and scale-to with ease, delay and loop mode none/restart/ping-pong,
//    local or world space, by duration or by speed. StopAll leaves them alone; they stand still
//    while their target is switched off.
// A tween belongs to its target and ends quietly when the target is destroyed. Everything runs
// in scaled time on the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/Easing.h"
#include "core/Math.h"
#include "core/System.h"

namespace slap {

class Engine;
class SceneObject;
class UiImage;
class Tweens;

enum class LoopMode { None, Restart, PingPong };

// Names one tween; stays safe to use after the tween ended (calls do nothing then).
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tweens* system, uint32_t slot, uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}

  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetLoop(LoopMode mode, int count = -1);  // -1 = endless
  TweenHandle& OnUpdate(std::function<void(float progress)> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  bool alive() const;
  // Seconds since the delay ended, passes of a loop included.
  float elapsed() const;
  void Stop();

 private:
  Tweens* system_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

struct RotateToArgs {
  std::optional<float> x, y, z;  // end angles; an absent axis keeps its angle
  bool local = true;
  float duration = 1;          // used when speed is not set
  std::optional<float> speed;  // degrees per second; duration = largest angle / speed
  float delay = 0;
  Ease ease = Ease::Linear;
  LoopMode loop = LoopMode::None;
};

struct ScaleToArgs {
  Vec3 to{1, 1, 1};
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  LoopMode loop = LoopMode::None;
};

class Tweens : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = static_cast<uint8_t>(Phase::Tweens);
  explicit Tweens(Engine& engine);
  ~Tweens() override;

  // Duration family.
  TweenHandle MoveLocal(SceneObject& target, Vec3 to, float duration);
  TweenHandle MoveLocalX(SceneObject& target, float to, float duration);
  TweenHandle MoveLocalY(SceneObject& target, float to, float duration);
  TweenHandle RotateLocal(SceneObject& target, Vec3 toEuler, float duration);
  TweenHandle Scale(SceneObject& target, Vec3 to, float duration);
  TweenHandle ScaleX(SceneObject& target, float to, float duration);
  TweenHandle ScaleY(SceneObject& target, float to, float duration);
  TweenHandle Fill(UiImage& image, float to, float duration);
  // Stops every duration tween without completing it. Looped tweens keep running.
  void StopAll();
  size_t durationCount() const;

  // Looped family.
  TweenHandle RotateTo(SceneObject& target, const RotateToArgs& args);
  TweenHandle ScaleTo(SceneObject& target, const ScaleToArgs& args);
  size_t loopedCount() const;

  void Run(Phase phase) override;

  // Used by TweenHandle.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Engine& engine_;
  Impl* impl_;
};

// The tween system of the engine current on this thread.
Tweens& CurrentTweens();

}  // namespace slap
