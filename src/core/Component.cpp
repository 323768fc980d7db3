/*
 * Components reach their transform, engine and name through the owning object, so owner_ must be
 * set before any of these calls.
 */
#include "core/Component.h"

#include "core/Engine.h"
#include "core/Lifecycle.h"
#include "core/SceneObject.h"

namespace slap {

Transform& Component::transform() const {
  return owner_->transform();
}
Engine& Component::engine() const {
  return owner_->engine();
}
const std::string& Component::name() const {
  return owner_->name();
}

void Component::SetEnabled(bool on) {
  // Setting the same value again runs no hook; otherwise the flag changes first, so EnabledChanged
  // sees the new state.
  if (enabled_ == on) return;
  enabled_ = on;
  EnabledChanged();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy() && !owner_->destroyPending();
}

std::string Component::typeName() const {
  return ReadableTypeName(typeid(*this));
}

void Behaviour::EnabledChanged() {
  Lifecycle::EnabledChanged(*this);
}

void Behaviour::StartRoutine(Routine routine) {
  engine().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
  engine().StopRoutines(*this);
}

bool Behaviour::InvokeWithArgs(std::string_view op, std::span<const OpArg> args) {
  // No arguments become one default OpArg; two or more return false without reaching Invoke.
  if (args.empty()) return Invoke(op, OpArg{});
  if (args.size() == 1) return Invoke(op, args.front());
  return false;
}

}  // namespace slap
