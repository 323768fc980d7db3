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

namespace detail {
struct AnimatorImpl;  // Animator.cpp
struct AnimatorPlan;
}  // namespace detail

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
  OpArgs args;            // stored with the clip, in the operation's order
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

// Rules of play, per layer and frame:
//  - a set trigger whose transition applies (from the current state or from any state, and for an
//    afterClipEnd transition only once the current clip has played to its end) is taken; when
//    several apply, the trigger set first wins, so triggers fired together play in firing order;
//  - the current clip advances by the scaled delta times the state's speed; its events fire once
//    per pass, in time order, also when a frame steps over them; an event at the clip's length
//    fires exactly at the end;
//  - a non-looping clip that ends enters the state's follow-up (`next`) unless a trigger
//    transition takes over; time left over in the frame carries into the new state;
//  - the pose is sampled from the current clip; a later layer overrides what an earlier one set.
// A trigger taken on one layer is still seen by the other layers in that frame, then cleared.
class Animator : public Component {
 public:
  // Enters every layer's default state. Child paths are resolved at the next advance (so a rig
  // may be built after its controller is set), and only again after Rebind().
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  // Resolves the clips' child paths anew, for a rig whose children changed.
  void Rebind();

  // Stays set until a transition consumes it. A name no transition uses is logged and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  int layerCount() const;
  const std::string& currentState(int layer) const;
  // The clips playing on a layer (the current state's clip).
  std::vector<const AnimationClip*> CurrentClips(int layer) const;
  // Same, into a caller's vector (no allocation once it has room); cleared first.
  void CurrentClips(int layer, std::vector<const AnimationClip*>& out) const;
  // The current state's clip on a layer, or nullptr.
  const AnimationClip* CurrentClip(int layer) const;
  // Clip seconds played in the current state, over the clip's length (passes of a loop count on).
  float normalizedTime(int layer) const;
  // Position in the current pass of the clip, in clip seconds.
  float clipTime(int layer) const;

  // Advances by dt seconds: transitions, sampling, events. Called by the animator system; does
  // nothing while the animator is disabled or its object is switched off. Without `pose` the
  // clips' curves are not written to the model (states, times and events are the same).
  void Advance(float dt, bool pose = true);

 private:
  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<detail::AnimatorImpl> impl_;
};

// Advances every active, enabled animator once per frame, after tweens, in scaled time; a time
// scale of 0 freezes them.
class AnimatorSystem : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = static_cast<uint8_t>(Phase::Animators);
  explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
  void Run(Phase phase) override;

  // Off in runs where nobody looks at the models (the balance simulation): the poses are most of
  // an animator's work, and no game code reads them; states, clip times and events stay the same.
  bool poses = true;

 private:
  Engine& engine_;
};

}  // namespace slap
