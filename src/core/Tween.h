// The tweening library, two families:
//  - duration tweens: local position (or one axis), local rotation (Euler degrees, each axis the
//    short way), local scale (or one axis), a UI image's fill. Delay, ease (default OutQuad),
//    update and completion callbacks, elapsed time; StopAll stops this family only.
//  - looped tweens: rotate-to and scale-to with ease, delay and loop mode none/restart/ping-pong,
//    local or world space, by duration or by speed. StopAll leaves them alone; they stand still
//    while their target is switched off.
// A tween belongs to its target and ends quietly when the target is destroyed. Everything runs
// in scaled time on the frame loop.
//
// Rules both families keep:
//  - Clock. A tween's clock starts in the frame it is created; its first step is the next frame's
//    tween pass. So a tween made at time T with delay d and duration D sits exactly on its end
//    value in the first frame whose time reaches T + d + D. Time scale 0 freezes everything: no
//    step, no callback.
//  - Start value. Read when the delay has run out (in the first pass after creation when there is
//    no delay), so whatever moved the target meanwhile is where the tween sets off from.
//  - Short way. Rotations turn each Euler axis by DeltaAngle(from, to), in [-180, 180). Exactly
//    180 degrees apart turns the negative way: 0 -> 180 passes through 270, 90 -> 270 through 0.
//  - Order. Each frame the looped family steps first, then the duration family, each in creation
//    order. A one-off move or scale therefore wins over an idle loop on the same property in any
//    frame in which both touch it.
//  - Targets. Duration tweens keep running while their target is switched off (a hidden panel's
//    countdown still ends); looped tweens stand still then, delay included. A destroyed target (or
//    one waiting for its end-of-frame destruction) ends the tween with no callback.
//  - Callbacks run guarded (a missing object in one is logged, the pass goes on). Inside them it
//    is safe to start, stop or stop-all tweens; tweens started there take their first step in the
//    next frame. The update callback gets the eased position along the curve, 0 at the start
//    value and 1 at the end value (a ping-pong pass back runs it from 1 to 0); at the end it runs
//    once more with the final value, then the completion callback runs.
//  - Loops. A pass is one run along the curve; in ping-pong the way back is a pass of its own,
//    the same curve played backwards. A finite loop completes after `count` passes.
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
namespace detail {
struct TweensImpl;  // Tween.cpp
}

enum class LoopMode { None, Restart, PingPong };

// Names one tween; stays safe to use after the tween ended (calls do nothing then).
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tweens* system, uint32_t slot, uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}

  // The setters matter before the tween sets off; a delay or loop set later is ignored until then
  // (the delay) or applies from the next pass on (the loop).
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  // count: passes in all, -1 (or any negative) = endless; 0 counts as 1.
  TweenHandle& SetLoop(LoopMode mode, int count = -1);
  TweenHandle& OnUpdate(std::function<void(float progress)> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  bool alive() const;
  // Seconds since the delay ended, passes of a loop included; exactly duration x passes at the
  // end. 0 once the tween has ended.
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
  float duration = 1;  // used when speed is not set
  // Degrees per second; duration = largest angle to cover / speed, worked out when the delay
  // ends (10 degrees at 45 deg/s take 0.222 s). A speed of 0 or less counts as not set.
  std::optional<float> speed;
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
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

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
  // Duration tweens alive (waiting for their delay or running).
  size_t durationCount() const;

  // Looped family.
  TweenHandle RotateTo(SceneObject& target, const RotateToArgs& args);
  TweenHandle ScaleTo(SceneObject& target, const ScaleToArgs& args);
  size_t loopedCount() const;

  void Run(Phase phase) override;
  // Frees what belonged to the objects of the old scene.
  void OnSceneReplaced() override;

 private:
  friend class TweenHandle;
  detail::TweensImpl& impl() { return *impl_; }

  Engine& engine_;
  detail::TweensImpl* impl_;
};

// The tween system of the engine current on this thread.
Tweens& CurrentTweens();

}  // namespace slap
