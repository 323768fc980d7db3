// One running game: scene, kept objects, time, input, prefs, random source, log, device, routines,
// subsystems and the main-thread dispatch queue. Class-level lookups go through the engine that is
// current on this thread, so several engines can run side by side on different threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Device.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "core/System.h"
#include "core/Time.h"

namespace slap {

class Prefs;
using SceneBuilder = std::function<void(Engine&)>;

struct EngineOptions {
  uint64_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is current on this thread (the one stepping, or the last one created).
  static Engine& Current();
  static Engine* CurrentOrNull();
  class Scope {
   public:
    explicit Scope(Engine& e);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };

  // --- objects -------------------------------------------------------------------------------
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr, bool active = true);
  // Destroys the object and its children at the end of the frame.
  void Destroy(SceneObject& object);
  // Keeps the object's root across scene loads.
  void DontDestroyOnLoad(SceneObject& object);
  // First active object with this name, or nullptr.
  SceneObject* Find(std::string_view name) const;
  // Like Find, but a missing object raises the missing-object fault.
  SceneObject& Require(std::string_view name) const;
  // The first live component of exactly type T on an active object (an index, not a scan).
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  T& RequireObjectOfType() const;
  // Every registered component of exactly type T, live or not; callers check what they need.
  template <class T>
  const std::vector<Component*>& ObjectsOfType() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  size_t liveObjectCount() const;

  // --- scenes --------------------------------------------------------------------------------
  // Build index = order of registration.
  void RegisterScene(std::string name, SceneBuilder builder);
  int SceneIndex(std::string_view name) const;
  const std::string& SceneName(int buildIndex) const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  // Replaced at the start of a later frame.
  void LoadSceneAsync(std::string_view name);
  // Replaced at the end of this frame.
  void LoadScene(int buildIndex);
  // Replaced now (start-up and tests). Asked from inside a frame or a scene load, it waits for
  // the end of that frame like LoadScene: replacing the scene under a running pass is not safe.
  void LoadSceneNow(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneIndex_; }

  // --- frame loop ----------------------------------------------------------------------------
  void Step(double unscaledDelta);
  void SetInputBackend(InputBackend* backend) { inputBackend_ = backend; }
  // Queues work from any thread; it runs on the frame loop at one fixed point of the frame.
  void Post(std::function<void()> work);
  // Calls every behaviour that wants to know the screen changed size or orientation.
  void NotifyScreenRectChanged();

  // Runs a callback, turning a missing-object fault into a log line. Returns false if it stopped.
  template <class F>
  bool Guard(std::string_view where, F&& f);
  // Log line for a stopped callback.
  void ReportFault(std::string_view where, std::string_view what);

  // --- services ------------------------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Prefs& prefs() { return *prefs_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Device& device() { return device_; }
  std::thread::id loopThread() const { return loopThread_; }

  // A subsystem, created on first use and run at the phases it asks for (S::kPhases).
  template <class S>
  S& System();
  // One T per engine, made on first use: class-level state that game code would otherwise keep
  // in a static (a singleton's instance), which must not leak between engines.
  template <class T>
  T& ClassState();

 private:
  // Internals of the runtime: scene objects register their components, behaviours start and
  // stop routines, and the lifecycle unit queues start steps.
  friend class SceneObject;
  friend class Behaviour;
  friend class Lifecycle;
  void RegisterComponent(Component& c, std::type_index type, uint16_t hooks);
  void StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutines(Behaviour& owner);
  bool building() const { return building_; }

  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner;
    bool dead;
  };
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  void ApplySceneLoad(int index);
  void DestroyNow(std::vector<SceneObject*>& doomed);
  void RunStarts();
  void RunPhysicsSteps();
  template <class Fn>
  void Tick(std::vector<Behaviour*>& list, const char* hook, Fn fn);
  void ResumeRoutines();
  void CompactRoutines();
  void FlushDestroys();
  void RunSystems(Phase phase);
  void DrainDispatch();
  void Resume(RoutineEntry& e);

  Time time_;
  Input input_;
  Log log_;
  Random random_;
  Device device_;
  std::unique_ptr<Prefs> prefs_;
  InputBackend* inputBackend_ = nullptr;
  std::thread::id loopThread_;
  // Before the objects, so that it outlives anything their destructors might still touch.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> classStates_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  // ObjectsOfType's lists by type_info address, found without hashing the type's name. A list
  // once in byType_ stays there (and where it is) for the engine's life.
  mutable std::array<std::pair<const std::type_info*, const std::vector<Component*>*>, 16>
      typeLists_{};
  std::vector<Behaviour*> frameList_, lateList_, physicsList_, interfaceList_, screenList_;
  std::vector<Behaviour*> startQueue_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> destroyScratch_;
  bool listsDirty_ = false;

  std::vector<RoutineEntry> routines_;
  size_t deadRoutines_ = 0;

  std::vector<SceneEntry> scenes_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  int pendingAsync_ = -1;
  uint64_t pendingAsyncFrame_ = 0;
  int pendingNow_ = -1;
  bool building_ = false;
  bool inPass_ = false;  // stepping a frame or replacing the scene
  std::vector<SceneObject*> builtObjects_;

  std::mutex dispatchMutex_;
  std::vector<std::function<void()>> dispatch_, dispatchRunning_;

  struct SystemEntry {
    const std::type_info* type;
    std::unique_ptr<EngineSystem> system;
    uint8_t phases;
  };
  std::vector<SystemEntry> systems_;

  static const std::vector<Component*> kNoComponents;
};

template <class T>
const std::vector<Component*>& Engine::ObjectsOfType() const {
  const std::type_info* type = &typeid(T);
  auto& slot = typeLists_[(reinterpret_cast<uintptr_t>(type) >> 4) % typeLists_.size()];
  if (slot.first == type) return *slot.second;
  auto it = byType_.find(std::type_index(*type));
  if (it == byType_.end()) return kNoComponents;
  slot = {type, &it->second};
  return it->second;
}

template <class T>
T* Engine::FindObjectOfType() const {
  for (Component* c : ObjectsOfType<T>()) {
    if (c->object().activeInHierarchy() && !c->object().destroyPending()) return static_cast<T*>(c);
  }
  return nullptr;
}

template <class T>
T& Engine::RequireObjectOfType() const {
  T* t = FindObjectOfType<T>();
  if (!t) RaiseMissingType(typeid(T), "no active object has one");
  return *t;
}

template <class F>
bool Engine::Guard(std::string_view where, F&& f) {
  try {
    f();
    return true;
  } catch (const MissingObjectFault& fault) {
    ReportFault(where, fault.what);
  }
  return false;
}

template <class S>
S& Engine::System() {
  const std::type_info& type = typeid(S);
  // Asked for many times a frame: the same type_info object answers before any name is compared
  // (a type_info compare of two different types compares their names).
  for (auto& e : systems_) {
    if (e.type == &type) return static_cast<S&>(*e.system);
  }
  for (auto& e : systems_) {
    if (*e.type == type) return static_cast<S&>(*e.system);
  }
  auto owned = std::make_unique<S>(*this);
  S& ref = *owned;
  systems_.push_back({&type, std::move(owned), static_cast<uint8_t>(S::kPhases)});
  return ref;
}

template <class T>
T& Engine::ClassState() {
  const std::type_index type(typeid(T));
  for (auto& [t, state] : classStates_) {
    if (t == type) return *static_cast<T*>(state.get());
  }
  auto owned = std::make_shared<T>();
  T& ref = *owned;
  classStates_.emplace_back(type, std::move(owned));
  return ref;
}

}  // namespace slap
