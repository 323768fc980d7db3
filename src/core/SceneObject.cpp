#include "core/SceneObject.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Lifecycle.h"

namespace slap {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // First to last, as the vector would go; a destructor that looks up a neighbour finds only the
  // components still here, never a remembered answer that has gone.
  for (auto& c : components_) {
    for (Found& f : found_) f = Found{};
    c.reset();
  }
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

void SceneObject::OnParentChanged() {
  RefreshActive();
}

void SceneObject::RefreshActive() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (!parent || parent->object().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!engine_.building()) {
    if (now) {
      Lifecycle::Activate(*this);
    } else {
      Lifecycle::Deactivate(*this);
    }
  }
  // Walk a snapshot: a hook below may reparent children while we walk them. Panels have few
  // children, so the snapshot lives on the stack and switching one on or off allocates nothing.
  const std::vector<Transform*>& children = transform_.children();
  constexpr size_t kInline = 16;
  Transform* inlineSnapshot[kInline];
  std::vector<Transform*> heapSnapshot;
  Transform** snapshot = inlineSnapshot;
  const size_t count = children.size();
  if (count <= kInline) {
    std::copy(children.begin(), children.end(), inlineSnapshot);
  } else {
    heapSnapshot.assign(children.begin(), children.end());
    snapshot = heapSnapshot.data();
  }
  for (size_t i = 0; i < count; ++i) snapshot[i]->object().RefreshActive();
}

void SceneObject::AddComponentInternal(std::unique_ptr<Component> c, std::type_index type,
                                       uint16_t hooks) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  for (Found& f : found_) f = Found{};
  engine_.RegisterComponent(ref, type, hooks);
  ref.OnAttached();
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) {
    path = t->object().name() + "/" + path;
  }
  return path;
}

SceneObject& SceneObject::root() {
  Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->object();
}

}  // namespace slap
