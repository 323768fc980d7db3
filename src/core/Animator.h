// Animation state machine of a model: layers of states playing keyframed clips on the model's
// child transforms, named one-shot triggers, transitions, and clip events that call a named
// operation on the model's behaviours. Runs in scaled time, after tweens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/System.h"

namespace slap {

struct Keyframe {
  float time = 0;
  Vec3 value{0, 0, 0};
};

struct AnimationCurve {
  std::string path;  // child path below the animator's object, "Arm/Hand"; "" = the object itself
  enum class Property { LocalPosition, LocalEuler } property = Property::LocalEuler;
  std::vector<Keyframe> keys;  // sorted by time, sampled with linear interpolation
};

struct ClipEvent {
  float time = 0;
  std::string operation;  // called on the behaviours of the animator's object
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<ClipEvent> events;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  std::string next;  // follow-up state entered when a non-looping clip ends ("" = stay)
};

struct AnimatorTransition {
  std::string from;  // "" = from any state
  std::string to;
  std::string trigger;        // consumed when the transition is taken
  bool afterClipEnd = false;  // only once the current clip has played to its end
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
};

struct AnimatorController {
  std::vector<AnimatorLayer> layers;
};

class Animator : public Component {
 public:
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Stays set until a transition consumes it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  int layerCount() const;
  const std::string& currentState(int layer) const;
  // The clips playing on a layer (the current state's clip).
  std::vector<const AnimationClip*> CurrentClips(int layer) const;
  float normalizedTime(int layer) const;

  // Advances by dt seconds: transitions, sampling, events. Called by the animator system.
  void Advance(float dt);

  struct Impl;

 private:
  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<Impl> impl_;
};

class AnimatorSystem : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = static_cast<uint8_t>(Phase::Animators);
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
  void Run(Phase phase) override;

 private:
  Engine& engine_;
};

}  // namespace slap
