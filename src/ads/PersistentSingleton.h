// Base of the ad network controllers: one live instance per controller type and engine, kept
// across scene loads and reached through T::Instance(). A second copy (a scene loaded again)
// destroys itself at creation, so the first one keeps its loaded adverts, counters and stored
// completion.
#pragma once

#include <typeindex>
#include <unordered_map>

#include "core/Engine.h"

namespace slap {

// Where each singleton type keeps its instance: per engine, so engines side by side never share
// one. Runs at no phase.
class SingletonRegistry : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = 0;
  explicit SingletonRegistry(Engine&) {}
  void Run(Phase) override {}
  // Element references stay valid while the map grows.
  Ref<Behaviour>& Slot(std::type_index type) { return slots_[type]; }

 private:
  std::unordered_map<std::type_index, Ref<Behaviour>> slots_;
};

template <class T>
class PersistentSingleton : public Behaviour {
 public:
  PersistentSingleton() = default;

  // The live instance: registered, else the first active one in the scene, else a new one on an
  // unnamed object of its own. Never absent afterwards.
  static T& Instance();
  // The registered instance without searching or creating: nullptr while there is none.
  static T* RegisteredInstance();

  // Registers the first instance and keeps its object across loads; destroys a later copy with
  // everything on its object.
  void OnCreate() override;

 private:
  static Ref<Behaviour>& _instance(Engine& engine) {
    return engine.System<SingletonRegistry>().Slot(std::type_index(typeid(T)));
  }
};

template <class T>
T& PersistentSingleton<T>::Instance() {
  Engine& engine = Engine::Current();
  Ref<Behaviour>& slot = _instance(engine);
  if (Behaviour* b = slot.get()) return static_cast<T&>(*b);
  T* instance = engine.FindObjectOfType<T>();
  if (!instance) {
    SceneObject& holder = engine.CreateObject("");
    // On an active object outside a scene build this runs the creation step at once, which
    // registers the new instance.
    instance = &holder.AddComponent<T>();
  }
  if (!slot) slot = Ref<Behaviour>(instance);
  // An instance found before its own creation step ran (or added while a scene is being built)
  // would skip the keeping in OnCreate; keep it here so it really lasts the whole run.
  T& live = static_cast<T&>(*slot.get());
  engine.DontDestroyOnLoad(live.object());
  return live;
}

template <class T>
T* PersistentSingleton<T>::RegisteredInstance() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  return static_cast<T*>(_instance(*engine).get());
}

template <class T>
void PersistentSingleton<T>::OnCreate() {
  Ref<Behaviour>& slot = _instance(engine());
  if (!slot) {
    slot = Ref<Behaviour>(this);
    engine().DontDestroyOnLoad(object());
  } else if (slot.get() != this) {
    engine().Destroy(object());
  }
}

}  // namespace slap
