#include "core/Lifecycle.h"

#include <algorithm>

#include "core/Engine.h"

namespace slap {

namespace {

// Guard for one hook of one behaviour. The "Type.Hook" text is only put together when the hook
// stops: switching objects on and off is frequent and should not cost a demangle and a string.
template <class F>
void GuardHook(Behaviour& b, const char* hook, F&& f) {
  try {
    f();
  } catch (const MissingObjectFault& fault) {
    b.engine().ReportFault(b.typeName() + "." + hook, fault.what);
  }
}

}  // namespace

void Lifecycle::Create(Behaviour& b) {
  b.created_ = true;
  GuardHook(b, "OnCreate", [&] { b.OnCreate(); });
}

void Lifecycle::Enable(Behaviour& b) {
  GuardHook(b, "OnEnable", [&] { b.OnEnable(); });
  QueueStart(b);
}

void Lifecycle::QueueStart(Behaviour& b) {
  if (b.started_ || b.startQueued_) return;
  b.startQueued_ = true;
  b.engine().startQueue_.push_back(&b);
}

void Lifecycle::Start(Behaviour& b) {
  b.startQueued_ = false;
  if (b.started_ || b.dead_ || !b.isActiveAndEnabled()) return;
  b.started_ = true;
  GuardHook(b, "OnStart", [&] { b.OnStart(); });
}

void Lifecycle::Disable(Behaviour& b) {
  GuardHook(b, "OnDisable", [&] { b.OnDisable(); });
}

void Lifecycle::Destroy(Behaviour& b) {
  GuardHook(b, "OnDestroy", [&] { b.OnDestroy(); });
}

void Lifecycle::MarkDead(Behaviour& b) {
  Engine& engine = b.engine();
  engine.StopRoutines(b);
  b.dead_ = true;
  if (b.startQueued_) {
    std::replace(engine.startQueue_.begin(), engine.startQueue_.end(), &b,
                 static_cast<Behaviour*>(nullptr));
  }
}

void Lifecycle::Activate(SceneObject& obj) {
  obj.everActivated_ = true;
  // Index loops: a creation step may add components to its own object.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* b = AsBehaviour(obj.components_[i].get());
    if (b && !b->created_) Create(*b);
  }
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* b = AsBehaviour(obj.components_[i].get());
    if (b && b->enabled_ && obj.activeInHierarchy_) Enable(*b);
  }
}

void Lifecycle::Deactivate(SceneObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* b = AsBehaviour(obj.components_[i].get());
    if (!b || !b->created_) continue;
    obj.engine().StopRoutines(*b);
    if (b->enabled_) Disable(*b);
  }
}

void Lifecycle::EnabledChanged(Behaviour& b) {
  if (!b.created_ || !b.object().activeInHierarchy_ || b.dead_) return;
  if (b.enabled_) {
    Enable(b);
  } else {
    Disable(b);
  }
}

}  // namespace slap
