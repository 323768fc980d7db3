// An object of the scene graph: a name, an active flag, a transform and the components it owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Transform.h"

namespace slap {

class Engine;

class SceneObject : public EngineObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching on runs the creation step of components that never had it, then enables them;
  // switching off disables them and ends their routines.
  void SetActive(bool on);
  bool destroyPending() const { return destroyPending_; }
  bool keptAcrossLoads() const { return kept_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // Like GetComponent, but a missing component raises the missing-object fault.
  template <class T>
  T& Require() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Slash-separated names from the root, for the scene dump and the log.
  std::string Path() const;
  SceneObject& root();

 private:
  friend class Engine;
  friend class Lifecycle;
  friend class Transform;
  void OnParentChanged();
  void RefreshActive();
  void AddComponentInternal(std::unique_ptr<Component> c, std::type_index type, uint16_t hooks);

  Engine& engine_;
  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool kept_ = false;
  bool everActivated_ = false;
  bool dying_ = false;  // in the batch being destroyed right now

  // GetComponent's last answers by type (nullptr is an answer too). Behaviours look up their
  // neighbours every frame, and a miss costs a dynamic_cast per component; components only ever
  // join an object (they leave with it), so an answer holds until the next AddComponent.
  struct Found {
    const std::type_info* type = nullptr;
    void* component = nullptr;
  };
  static constexpr size_t kFound = 4;
  mutable Found found_[kFound];
  mutable uint8_t nextFound_ = 0;
};

namespace detail {
template <class T>
constexpr uint16_t HooksOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    uint16_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>)
      h |= Behaviour::kFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>)
      h |= Behaviour::kLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>)
      h |= Behaviour::kPhysics;
    if constexpr (!std::is_same_v<decltype(&T::OnInterfacePass), void (Behaviour::*)()>)
      h |= Behaviour::kInterface;
    if constexpr (!std::is_same_v<decltype(&T::OnScreenRectChanged), void (Behaviour::*)()>)
      h |= Behaviour::kScreenRect;
    return h;
  } else {
    return 0;
  }
}
}  // namespace detail

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AddComponentInternal(std::move(owned), std::type_index(typeid(T)), detail::HooksOf<T>());
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  const std::type_info* type = &typeid(T);
  for (const Found& f : found_) {
    if (f.type == type) return static_cast<T*>(f.component);
  }
  T* answer = nullptr;
  for (const auto& c : components_) {
    if ((answer = dynamic_cast<T*>(c.get()))) break;
  }
  found_[nextFound_] = {type, answer};
  nextFound_ = static_cast<uint8_t>((nextFound_ + 1) % kFound);
  return answer;
}

template <class T>
T& SceneObject::Require() const {
  T* t = GetComponent<T>();
  if (!t) RaiseMissingType(typeid(T), "on \"" + name_ + "\"");
  return *t;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (Transform* child : transform_.children()) {
    child->object().GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace slap
