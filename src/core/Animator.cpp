#include "core/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "core/Engine.h"
#include "core/Operations.h"
#include "core/SceneObject.h"

namespace slap {

namespace {

// Hops per layer and frame (transitions and follow-ups): a ring of empty states must not spin.
constexpr int kMaxHops = 16;
// Passes of a looping clip per frame: a tiny clip after a long stall must not spin either.
constexpr int kMaxPasses = 64;
// Layers share triggers through a bit mask of who took them this frame.
constexpr size_t kMaxLayers = 64;

const std::string kNoState;

Vec3 Evaluate(const std::vector<Keyframe>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float time, const Keyframe& k) { return time < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  return glm::mix(lo->value, hi->value, (t - lo->time) / span);
}

}  // namespace

// What a controller comes to once its names are turned into indices: the same for every animator
// that plays it, so an engine works it out once per controller (see Plans) and its animators share
// it. Holds pointers into the controller, which every animator playing it keeps alive.
struct detail::AnimatorPlan {
  struct Transition {
    int from;  // -1 = any state
    int to;
    int trigger;
    bool afterClipEnd;
  };
  struct Curve {
    const AnimationCurve* curve;
    int target;  // index into paths
  };
  struct State {
    const AnimatorState* def;
    const AnimationClip* clip;  // may be null: a state that ends at once
    int next = -1;
    bool loop = false;
    float length = 0;
    std::vector<Curve> curves;    // the clip's curves that have keys
    std::vector<int> eventOrder;  // clip events by time
    std::vector<int> leaving;     // the layer's transitions from this state, in order
  };
  struct Layer {
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> fromAny;  // the transitions from any state, in order
    int start = -1;            // -1: a layer without states
  };
  // A complaint about the controller, logged by every animator that is given it, after
  // `Animator on "<its object>"`.
  struct Complaint {
    bool error;
    std::string rest;
  };
  std::vector<Layer> layers;
  std::vector<std::string> triggers;
  std::vector<std::string> paths;      // the child paths the curves animate, each once
  std::vector<std::string> pathClips;  // per path, the clip that first names it
  std::vector<Complaint> complaints;
};

struct detail::AnimatorImpl {
  using Plan = AnimatorPlan;
  struct Layer {
    const Plan::Layer* plan;
    int current = -1;
    float time = 0;     // clip seconds into the current pass
    float played = 0;   // clip seconds since the state was entered
    size_t cursor = 0;  // next event of this pass, in eventOrder
    bool reachedEnd = false;
  };
  struct Trigger {
    uint64_t setOrder = 0;  // 0 = not set; otherwise when it was set
    uint64_t takenBy = 0;   // layers that took it this frame
  };

  std::shared_ptr<const AnimatorController> controller;
  std::shared_ptr<const Plan> plan;
  std::vector<Layer> layers;
  std::vector<Trigger> triggers;  // as plan->triggers
  int setTriggers = 0;            // triggers with a setOrder: none, and no transition can apply
  uint64_t clock = 0;
  std::vector<Ref<SceneObject>> targets;  // as plan->paths
  bool bound = false;
  std::string owner;  // the object's name when the controller was set, for fault lines

  int TriggerIndex(std::string_view name) const {
    for (size_t i = 0; i < plan->triggers.size(); ++i) {
      if (plan->triggers[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  const Plan::State& State(const Layer& layer) const {
    return layer.plan->states[static_cast<size_t>(layer.current)];
  }
};

namespace {

using Impl = detail::AnimatorImpl;
using Plan = detail::AnimatorPlan;

// Names to indices, the first of a name winning.
class Names {
 public:
  int Find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
  }
  void Add(std::string_view name, int index) { index_.emplace(name, index); }

 private:
  std::unordered_map<std::string_view, int> index_;
};

std::shared_ptr<const Plan> MakePlan(const AnimatorController& controller) {
  auto plan = std::make_shared<Plan>();
  size_t layerCount = controller.layers.size();
  if (layerCount > kMaxLayers) {
    plan->complaints.push_back(
        {true, " keeps only its first " + std::to_string(kMaxLayers) + " layers"});
    layerCount = kMaxLayers;
  }
  Names triggers;
  Names paths;
  for (size_t li = 0; li < layerCount; ++li) {
    const AnimatorLayer& def = controller.layers[li];
    Plan::Layer& layer = plan->layers.emplace_back();
    Names states;
    for (size_t si = 0; si < def.states.size(); ++si) {
      states.Add(def.states[si].name, static_cast<int>(si));
    }
    for (const AnimatorState& sd : def.states) {
      Plan::State& st = layer.states.emplace_back();
      st.def = &sd;
      st.clip = sd.clip.get();
      if (st.clip) {
        st.length = std::max(st.clip->length, 0.0f);
        // A clip of no length cannot loop; it plays once and ends.
        st.loop = st.clip->loop && st.length > 0;
        for (size_t e = 0; e < st.clip->events.size(); ++e)
          st.eventOrder.push_back(static_cast<int>(e));
        std::stable_sort(st.eventOrder.begin(), st.eventOrder.end(), [&](int a, int b) {
          return st.clip->events[static_cast<size_t>(a)].time <
                 st.clip->events[static_cast<size_t>(b)].time;
        });
        for (const AnimationCurve& c : st.clip->curves) {
          if (c.keys.empty()) continue;
          int target = paths.Find(c.path);
          if (target < 0) {
            target = static_cast<int>(plan->paths.size());
            plan->paths.push_back(c.path);
            plan->pathClips.push_back(st.clip->name);
            paths.Add(c.path, target);  // the controller's text: plan->paths moves as it grows
          }
          st.curves.push_back({&c, target});
        }
      }
      if (!sd.next.empty()) {
        st.next = states.Find(sd.next);
        if (st.next < 0) {
          plan->complaints.push_back(
              {false,
               ": state \"" + sd.name + "\" follows up with unknown state \"" + sd.next + "\""});
        }
      }
    }
    for (const AnimatorTransition& td : def.transitions) {
      const int from = td.from.empty() ? -1 : states.Find(td.from);
      const int to = states.Find(td.to);
      if ((!td.from.empty() && from < 0) || to < 0) {
        plan->complaints.push_back({false, ": transition \"" + td.from + "\" -> \"" + td.to +
                                               "\" names an unknown state"});
        continue;
      }
      int trigger = triggers.Find(td.trigger);
      if (trigger < 0) {
        trigger = static_cast<int>(plan->triggers.size());
        plan->triggers.push_back(td.trigger);
        triggers.Add(td.trigger, trigger);
      }
      layer.transitions.push_back({from, to, trigger, td.afterClipEnd});
    }
    for (size_t t = 0; t < layer.transitions.size(); ++t) {
      const int from = layer.transitions[t].from;
      auto& list = from < 0 ? layer.fromAny : layer.states[static_cast<size_t>(from)].leaving;
      list.push_back(static_cast<int>(t));
    }
    int start = def.defaultState.empty() ? 0 : states.Find(def.defaultState);
    if (start < 0) {
      plan->complaints.push_back({false, ": unknown default state \"" + def.defaultState + "\""});
      start = 0;
    }
    if (!layer.states.empty()) layer.start = start;
  }
  return plan;
}

// The plans of one engine's controllers. A controller is known by its address for as long as it
// lives; plans of controllers gone are dropped whenever a new one is made, so a scene that makes
// a controller of its own at every load does not pile them up.
struct Plans {
  struct Entry {
    std::weak_ptr<const AnimatorController> controller;
    std::shared_ptr<const Plan> plan;
  };
  std::unordered_map<const AnimatorController*, Entry> byController;

  std::shared_ptr<const Plan> For(const std::shared_ptr<const AnimatorController>& controller) {
    const auto it = byController.find(controller.get());
    if (it != byController.end() && !it->second.controller.expired()) return it->second.plan;
    std::erase_if(byController, [](const auto& e) { return e.second.controller.expired(); });
    auto plan = MakePlan(*controller);
    byController[controller.get()] = {controller, plan};
    return plan;
  }
};

void Enter(Impl::Layer& layer, int state) {
  layer.current = state;
  layer.time = 0;
  layer.played = 0;
  layer.cursor = 0;
  layer.reachedEnd = false;
}

// The transition to take now, or -1: of those that apply, the one whose trigger was set first.
// Asked every frame of every animator, and nearly always with no trigger set: a rig has two
// hundred transitions, so only those that can leave the current state are looked at. Ties (one
// trigger on several transitions) go to the first in the controller's order.
int PickTransition(const Impl& im, const Impl::Layer& layer, uint64_t layerBit) {
  if (im.setTriggers == 0) return -1;
  int best = -1;
  uint64_t bestOrder = 0;
  auto consider = [&](int i) {
    const Plan::Transition& t = layer.plan->transitions[static_cast<size_t>(i)];
    if (t.afterClipEnd && !layer.reachedEnd) return;
    const Impl::Trigger& trig = im.triggers[static_cast<size_t>(t.trigger)];
    if (trig.setOrder == 0 || (trig.takenBy & layerBit)) return;
    if (best < 0 || trig.setOrder < bestOrder || (trig.setOrder == bestOrder && i < best)) {
      best = i;
      bestOrder = trig.setOrder;
    }
  };
  for (const int i : layer.plan->fromAny) consider(i);
  for (const int i : im.State(layer).leaving) consider(i);
  return best;
}

SceneObject* ResolvePath(SceneObject& root, std::string_view path) {
  Transform* at = &root.transform();
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    at = at->Find(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at ? &at->object() : nullptr;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // Make sure someone advances us.
  engine().System<AnimatorSystem>();
  controller_ = std::move(controller);
  if (!controller_) {
    impl_.reset();
    return;
  }
  auto im = std::make_shared<Impl>();
  im->controller = controller_;
  im->plan = engine().ClassState<Plans>().For(controller_);
  im->owner = object().name();
  const Plan& plan = *im->plan;
  Log& log = engine().log();
  for (const Plan::Complaint& c : plan.complaints) {
    const std::string line = "Animator on \"" + im->owner + "\"" + c.rest;
    if (c.error) {
      log.Error(line);
    } else {
      log.Warning(line);
    }
  }
  im->triggers.resize(plan.triggers.size());
  im->layers.reserve(plan.layers.size());
  for (const Plan::Layer& pl : plan.layers) {
    Impl::Layer& layer = im->layers.emplace_back();
    layer.plan = &pl;
    if (pl.start >= 0) Enter(layer, pl.start);
  }
  impl_ = std::move(im);
}

void Animator::Rebind() {
  if (impl_) impl_->bound = false;
}

namespace {

void Bind(Impl& im, SceneObject& root, Log& log) {
  const Plan& plan = *im.plan;
  im.targets.clear();
  for (size_t i = 0; i < plan.paths.size(); ++i) {
    SceneObject* found = ResolvePath(root, plan.paths[i]);
    im.targets.emplace_back(found);
    if (!found) {
      log.Warning("Animator on \"" + root.name() + "\" finds no child \"" + plan.paths[i] +
                  "\" for clip \"" + plan.pathClips[i] + "\"");
    }
  }
  im.bound = true;
}

void Sample(const Impl& im, const Impl::Layer& layer) {
  if (layer.current < 0) return;
  for (const Plan::Curve& c : im.State(layer).curves) {
    // Not found when bound, or a bone destroyed since.
    SceneObject* o = im.targets[static_cast<size_t>(c.target)].get();
    if (!o) continue;
    const Vec3 v = Evaluate(c.curve->keys, layer.time);
    if (c.curve->property == AnimationCurve::Property::LocalPosition) {
      o->transform().SetLocalPosition(v);
    } else {
      o->transform().SetLocalEulerAngles(v);
    }
  }
}

}  // namespace

void Animator::Advance(float dt, bool pose) {
  if (!impl_ || !(dt > 0) || !isActiveAndEnabled()) return;
  // Keep what we walk alive: an event may set a new controller, which ends this advance.
  const std::shared_ptr<Impl> keep = impl_;
  Impl& im = *keep;
  if (!im.bound) Bind(im, object(), engine().log());

  // Fires the events of the current pass up to `until` (inclusive at the clip's end). False when
  // an event switched us off or replaced the controller: the advance stops there.
  auto fireUntil = [&](Impl::Layer& layer, const Plan::State& st, float until, bool inclusive) {
    while (layer.cursor < st.eventOrder.size()) {
      const ClipEvent& ev = st.clip->events[static_cast<size_t>(st.eventOrder[layer.cursor])];
      if (inclusive ? ev.time > until : ev.time >= until) break;
      ++layer.cursor;
      // Where the event stands is where the pass is, should the advance stop here.
      layer.time = std::clamp(ev.time, layer.time, st.length);
      try {
        SendOperation(object(), ev.operation, ev.args);
      } catch (const MissingObjectFault& fault) {
        engine().ReportFault("Animator event \"" + ev.operation + "\" on \"" + im.owner + "\"",
                             fault.what);
      }
      if (impl_ != keep || !isActiveAndEnabled()) return false;
    }
    return true;
  };

  bool stopped = false;
  for (size_t li = 0; li < im.layers.size() && !stopped; ++li) {
    Impl::Layer& layer = im.layers[li];
    if (layer.current < 0) continue;
    const uint64_t bit = uint64_t{1} << li;
    float budget = dt;  // scaled seconds left to play on this layer
    // Transitions are looked at when the frame starts and whenever a clip reaches its end, so a
    // state entered on a trigger plays at least one frame before the next trigger moves on.
    bool look = true;
    for (int hop = 0; hop < kMaxHops && !stopped; ++hop) {
      const int t = look ? PickTransition(im, layer, bit) : -1;
      look = false;
      if (t >= 0) {
        const Plan::Transition& tr = layer.plan->transitions[static_cast<size_t>(t)];
        im.triggers[static_cast<size_t>(tr.trigger)].takenBy |= bit;
        Enter(layer, tr.to);
      }
      const Plan::State& st = im.State(layer);
      if (layer.reachedEnd && !st.loop) {
        if (t < 0 && st.next >= 0) {
          Enter(layer, st.next);
          continue;
        }
        if (t < 0) break;  // holds its last pose until a trigger comes
      }
      const float speed = st.def->speed;
      if (!(budget > 0) || !(speed > 0)) break;
      float d = budget * speed;  // clip seconds to play
      budget = 0;
      if (!st.loop) {
        const float end = layer.time + d;
        if (end < st.length) {
          if (!fireUntil(layer, st, end, false)) {
            stopped = true;
            continue;
          }
          layer.time = end;
          layer.played = end;
          continue;
        }
        if (!fireUntil(layer, st, st.length, true)) {
          stopped = true;
          continue;
        }
        // Reached the end: the rest of the frame goes to whatever comes next.
        budget = (end - st.length) / speed;
        layer.time = st.length;
        layer.played = st.length;
        layer.reachedEnd = true;
        look = true;
        continue;
      }
      for (int pass = 0; pass < kMaxPasses && d > 0 && !stopped; ++pass) {
        const float toEnd = st.length - layer.time;
        if (d < toEnd) {
          const float until = layer.time + d;
          if (!fireUntil(layer, st, until, false)) {
            stopped = true;
            break;
          }
          layer.time = until;
          layer.played += d;
          d = 0;
          break;
        }
        if (!fireUntil(layer, st, st.length, true)) {
          stopped = true;
          break;
        }
        d -= toEnd;
        layer.played += toEnd;
        layer.time = 0;
        layer.cursor = 0;
        layer.reachedEnd = true;
        // A pass is over: a waiting transition takes the rest of the frame.
        if (PickTransition(im, layer, bit) >= 0) {
          budget = d / speed;
          d = 0;
          look = true;
        }
      }
      // A long stall skips the passes beyond the cap.
      if (d > 0 && !stopped) layer.time = std::fmod(layer.time + d, st.length);
    }
    if (!stopped && pose) Sample(im, layer);
  }

  // Triggers taken on some layer are used up now that every layer has seen them (a taken one is
  // a set one).
  for (size_t i = 0; im.setTriggers > 0 && i < im.triggers.size(); ++i) {
    Impl::Trigger& trig = im.triggers[i];
    if (trig.takenBy) {
      trig.setOrder = 0;
      trig.takenBy = 0;
      --im.setTriggers;
    }
  }
}

void Animator::SetTrigger(std::string_view name) {
  const int i = impl_ ? impl_->TriggerIndex(name) : -1;
  if (i < 0) {
    engine().log().Warning("Animator trigger \"" + std::string(name) + "\" not found on \"" +
                           object().name() + "\"");
    return;
  }
  Impl::Trigger& trig = impl_->triggers[static_cast<size_t>(i)];
  // Set again after a layer took it this frame (from a clip event): a fresh firing.
  if (trig.setOrder == 0 || trig.takenBy) {
    if (trig.setOrder == 0) ++impl_->setTriggers;
    trig.setOrder = ++impl_->clock;
    trig.takenBy = 0;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = impl_ ? impl_->TriggerIndex(name) : -1;
  if (i < 0) return;
  Impl::Trigger& trig = impl_->triggers[static_cast<size_t>(i)];
  if (trig.setOrder != 0) --impl_->setTriggers;
  trig.setOrder = 0;
  trig.takenBy = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = impl_ ? impl_->TriggerIndex(name) : -1;
  if (i < 0) return false;
  const Impl::Trigger& trig = impl_->triggers[static_cast<size_t>(i)];
  return trig.setOrder != 0 && trig.takenBy == 0;
}

int Animator::layerCount() const {
  return impl_ ? static_cast<int>(impl_->layers.size()) : 0;
}

const std::string& Animator::currentState(int layer) const {
  if (!impl_ || layer < 0 || layer >= layerCount()) return kNoState;
  const Impl::Layer& l = impl_->layers[static_cast<size_t>(layer)];
  if (l.current < 0) return kNoState;
  return impl_->State(l).def->name;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
  if (!impl_ || layer < 0 || layer >= layerCount()) return nullptr;
  const Impl::Layer& l = impl_->layers[static_cast<size_t>(layer)];
  if (l.current < 0) return nullptr;
  return impl_->State(l).clip;
}

void Animator::CurrentClips(int layer, std::vector<const AnimationClip*>& out) const {
  out.clear();
  if (const AnimationClip* clip = CurrentClip(layer)) out.push_back(clip);
}

std::vector<const AnimationClip*> Animator::CurrentClips(int layer) const {
  std::vector<const AnimationClip*> out;
  CurrentClips(layer, out);
  return out;
}

float Animator::normalizedTime(int layer) const {
  if (!impl_ || layer < 0 || layer >= layerCount()) return 0;
  const Impl::Layer& l = impl_->layers[static_cast<size_t>(layer)];
  if (l.current < 0) return 0;
  const float length = impl_->State(l).length;
  if (length <= 0) return l.reachedEnd ? 1.0f : 0.0f;
  return l.played / length;
}

float Animator::clipTime(int layer) const {
  if (!impl_ || layer < 0 || layer >= layerCount()) return 0;
  return impl_->layers[static_cast<size_t>(layer)].time;
}

void AnimatorSystem::Run(Phase) {
  const float dt = engine_.time().deltaTime;
  if (!(dt > 0)) return;  // a time scale of 0 freezes every animator
  // Snapshot by count: animators added by a clip event start next frame.
  const std::vector<Component*>& all = engine_.ObjectsOfType<Animator>();
  const size_t n = all.size();
  for (size_t i = 0; i < n && i < all.size(); ++i) {
    static_cast<Animator*>(all[i])->Advance(dt, poses);
  }
}

}  // namespace slap
