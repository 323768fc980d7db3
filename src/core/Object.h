// Base of everything the scene graph owns (objects and components), and Ref<T>: the only way one
// of them holds another. A Ref reads absent once its target is destroyed; it never dangles.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace slap {

// Raised when game code touches an object that is not there. The engine catches it around every
// callback it makes, logs it, and carries on with the next callback.
struct MissingObjectFault {
  std::string what;
};

[[noreturn]] void RaiseMissing(std::string what);
[[noreturn]] void RaiseMissingType(const std::type_info& type, std::string_view context = {});
std::string ReadableTypeName(const std::type_info& type);

class EngineObject {
 public:
  EngineObject() : life_(std::make_shared<Life>(Life{this})) {}
  virtual ~EngineObject() { life_->target = nullptr; }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  struct Life {
    EngineObject* target;
  };
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? target->life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : life_(other.get() ? other.life_ : nullptr) {}

  // The target, or nullptr once it is destroyed (or was never set).
  T* get() const { return life_ && life_->target ? static_cast<T*>(life_->target) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

  // Dereferencing an absent Ref raises the missing-object fault.
  T* operator->() const { return Require(); }
  T& operator*() const { return *Require(); }
  T* Require() const {
    T* t = get();
    if (!t) RaiseMissingType(typeid(T), life_ ? "destroyed" : "not set");
    return t;
  }

  void reset() { life_.reset(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<EngineObject::Life> life_;
};

}  // namespace slap
