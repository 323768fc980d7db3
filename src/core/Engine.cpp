#include "core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Lifecycle.h"
#include "core/Prefs.h"

namespace slap {

namespace {
thread_local Engine* tCurrent = nullptr;
// Scaled-time comparisons forgive float round-off of the 1/60 s frames.
constexpr double kTimeEpsilon = 1e-7;
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

const std::vector<Component*> Engine::kNoComponents;

Engine::Engine(EngineOptions options)
    : random_(options.seed), device_(log_), prefs_(std::make_unique<Prefs>(log_)) {
  loopThread_ = std::this_thread::get_id();
  tCurrent = this;
}

Engine::~Engine() {
  Scope scope(*this);
  // Tear down like a scene replacement so behaviours get their destroy hooks.
  std::vector<SceneObject*> all;
  for (auto& o : objects_) {
    o->destroyPending_ = true;
    all.push_back(o.get());
  }
  DestroyNow(all);
  for (auto& e : routines_) e.handle.destroy();
  routines_.clear();
  systems_.clear();
  prefs_.reset();
  if (tCurrent == this) tCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!tCurrent) {
    std::fputs("slapduel: no engine is running on this thread\n", stderr);
    std::abort();
  }
  return *tCurrent;
}

Engine* Engine::CurrentOrNull() {
  return tCurrent;
}

Engine::Scope::Scope(Engine& e) : previous_(tCurrent) {
  tCurrent = &e;
}
Engine::Scope::~Scope() {
  tCurrent = previous_;
}

// --- objects ---------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent, bool active) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& obj = *objects_.back();
  obj.activeSelf_ = active;
  if (parent) {
    obj.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&obj.transform_);
  }
  obj.RefreshActive();
  if (building_) builtObjects_.push_back(&obj);
  return obj;
}

void Engine::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    // The object stays readable until the end of the frame, but its routines end now: a wait that
    // runs out later in this frame must not run code for an object that is going.
    for (auto& c : o->components_) {
      if (auto* b = AsBehaviour(c.get())) StopRoutines(*b);
    }
    for (Transform* c : o->transform_.children_) stack.push_back(&c->object());
  }
  destroyQueue_.push_back(&object);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  object.root().kept_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
  }
  return nullptr;
}

SceneObject& Engine::Require(std::string_view name) const {
  SceneObject* o = Find(name);
  if (!o) RaiseMissing("scene object \"" + std::string(name) + "\"");
  return *o;
}

size_t Engine::liveObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                           [](const auto& o) { return !o->destroyPending_; }));
}

void Engine::RegisterComponent(Component& c, std::type_index type, uint16_t hooks) {
  c.type_ = &typeid(c);
  byType_[type].push_back(&c);
  auto* b = AsBehaviour(&c);
  if (!b) return;
  b->hooks_ = hooks;
  if (hooks & Behaviour::kFrame) frameList_.push_back(b);
  if (hooks & Behaviour::kLateFrame) lateList_.push_back(b);
  if (hooks & Behaviour::kPhysics) physicsList_.push_back(b);
  if (hooks & Behaviour::kInterface) interfaceList_.push_back(b);
  if (hooks & Behaviour::kScreenRect) screenList_.push_back(b);
  // Added at run time to an active object: it is created at once, like the rest of the object.
  if (!building_ && c.object().activeInHierarchy_) {
    Lifecycle::Create(*b);
    if (b->enabled_ && !b->dead_ && c.object().activeInHierarchy_) Lifecycle::Enable(*b);
  }
}

void Engine::ReportFault(std::string_view where, std::string_view what) {
  std::string line = "Missing object: ";
  line += what;
  line += " (";
  line += where;
  line += " stopped)";
  log_.Error(line);
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
}

int Engine::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Engine::SceneName(int buildIndex) const {
  static const std::string kNone;
  if (buildIndex < 0 || buildIndex >= sceneCount()) return kNone;
  return scenes_[static_cast<size_t>(buildIndex)].name;
}

void Engine::LoadSceneAsync(std::string_view name) {
  const int index = SceneIndex(name);
  if (index < 0) {
    log_.Error("Scene \"" + std::string(name) + "\" is not registered");
    return;
  }
  pendingAsync_ = index;
  pendingAsyncFrame_ = time_.frameCount;
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    log_.Error("Scene build index " + std::to_string(buildIndex) + " is not registered");
    return;
  }
  pendingNow_ = buildIndex;
}

void Engine::LoadSceneNow(std::string_view name) {
  const int index = SceneIndex(name);
  if (index < 0) {
    log_.Error("Scene \"" + std::string(name) + "\" is not registered");
    return;
  }
  if (inPass_) {
    log_.Warning("Scene \"" + std::string(name) +
                 "\" asked to load at once during a frame; it replaces the scene at the end of "
                 "the frame");
    pendingNow_ = index;
    return;
  }
  Scope scope(*this);
  ApplySceneLoad(index);
}

void Engine::ApplySceneLoad(int index) {
  const bool wasInPass = inPass_;
  inPass_ = true;
  std::vector<SceneObject*> doomed;
  for (auto& o : objects_) {
    if (!o->root().kept_ && !o->dying_) {
      o->destroyPending_ = true;
      doomed.push_back(o.get());
    }
  }
  DestroyNow(doomed);
  for (auto& s : systems_) s.system->OnSceneReplaced();

  sceneIndex_ = index;
  sceneName_ = scenes_[static_cast<size_t>(index)].name;
  building_ = true;
  builtObjects_.clear();
  Guard("building scene " + sceneName_,
        [&] { scenes_[static_cast<size_t>(index)].builder(*this); });
  building_ = false;
  // Creation steps after the whole scene exists, in the order the objects were made, so every
  // reference a creation step follows is already there.
  std::vector<SceneObject*> built;
  built.swap(builtObjects_);
  for (SceneObject* o : built) {
    // Skip objects that an earlier creation step already switched on (and so created and enabled).
    if (o->activeInHierarchy_ && !o->destroyPending_ && !o->everActivated_) Lifecycle::Activate(*o);
  }
  inPass_ = wasInPass;
}

// --- destruction -----------------------------------------------------------------------------

void Engine::DestroyNow(std::vector<SceneObject*>& doomed) {
  for (SceneObject* o : doomed) {
    o->dying_ = true;
    o->destroyPending_ = true;  // a Destroy from the hooks below leaves these alone
  }
  // A Destroy asked for earlier may name an object that goes now (the scene is replaced before the
  // frame's flush); the queue must not keep a pointer to it.
  if (!destroyQueue_.empty()) {
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](SceneObject* o) { return o->dying_; }),
                        destroyQueue_.end());
  }
  for (SceneObject* o : doomed) {
    if (!o->activeInHierarchy_) continue;
    for (auto& c : o->components_) {
      auto* b = AsBehaviour(c.get());
      if (b && b->created_ && b->enabled_) Lifecycle::Disable(*b);
    }
  }
  for (SceneObject* o : doomed) {
    for (auto& c : o->components_) {
      auto* b = AsBehaviour(c.get());
      if (b && b->created_) Lifecycle::Destroy(*b);
    }
  }
  for (SceneObject* o : doomed) {
    for (auto& c : o->components_) {
      if (auto* b = AsBehaviour(c.get())) Lifecycle::MarkDead(*b);
      auto it = byType_.find(std::type_index(*c->type_));
      if (it != byType_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), c.get()), v.end());
      }
    }
    // Unhook from a parent that stays; children of the dying go with them.
    Transform* parent = o->transform_.parent_;
    if (parent && !parent->object().dying_) {
      auto& sib = parent->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
    }
  }
  listsDirty_ = true;
  auto compact = [](std::vector<Behaviour*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](Behaviour* b) { return b->dead_; }), v.end());
  };
  compact(frameList_);
  compact(lateList_);
  compact(physicsList_);
  compact(interfaceList_);
  compact(screenList_);
  CompactRoutines();
  // unique_ptr destructors run here; every Ref to these objects reads absent from now on.
  objects_.erase(
      std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->dying_; }),
      objects_.end());
}

void Engine::FlushDestroys() {
  while (!destroyQueue_.empty()) {
    destroyScratch_.clear();
    std::vector<SceneObject*> roots;
    roots.swap(destroyQueue_);
    for (SceneObject* root : roots) {
      std::vector<SceneObject*> stack{root};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->dying_) continue;
        o->dying_ = true;  // marks it taken; DestroyNow sets it again
        destroyScratch_.push_back(o);
        for (Transform* c : o->transform_.children_) stack.push_back(&c->object());
      }
    }
    for (SceneObject* o : destroyScratch_) o->dying_ = false;
    DestroyNow(destroyScratch_);
  }
}

// --- routines --------------------------------------------------------------------------------

void Engine::StartRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (owner.dead_ || !owner.object().activeInHierarchy_) {
    log_.Warning("Routine of " + owner.typeName() + " not started: \"" + owner.name() +
                 "\" is switched off");
    h.destroy();
    return;
  }
  h.promise().owner = &owner;
  ++owner.routineCount_;
  routines_.push_back({h, &owner, false});
  Resume(routines_.back());
}

void Engine::Resume(RoutineEntry& entry) {
  // Copy out: the segment may start routines, which can move the vector. Not const: older
  // libraries' resume() is not a const member.
  Routine::Handle h = entry.handle;
  const size_t index = static_cast<size_t>(&entry - routines_.data());
  h.resume();
  RoutineEntry& e = routines_[index];
  if (!h.promise().fault.empty()) {
    ReportFault(h.promise().owner->typeName() + " routine", h.promise().fault);
    h.promise().fault.clear();
  }
  if (h.done() && !e.dead) {
    e.dead = true;
    --e.owner->routineCount_;
    ++deadRoutines_;
  }
}

void Engine::StopRoutines(Behaviour& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : routines_) {
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      ++deadRoutines_;
    }
  }
  owner.routineCount_ = 0;
}

void Engine::ResumeRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead) continue;
    const auto& p = e.handle.promise();
    if (time_.frameCount < p.minFrame || time_.time + kTimeEpsilon < p.resumeAt) continue;
    Resume(e);
  }
  CompactRoutines();
}

void Engine::CompactRoutines() {
  if (deadRoutines_ == 0) return;
  for (auto& e : routines_) {
    if (e.dead) e.handle.destroy();
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& e) { return e.dead; }),
                  routines_.end());
  deadRoutines_ = 0;
}

// --- frame loop ------------------------------------------------------------------------------

void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(dispatchMutex_);
  dispatch_.push_back(std::move(work));
}

void Engine::DrainDispatch() {
  {
    std::lock_guard lock(dispatchMutex_);
    if (dispatch_.empty()) return;
    dispatchRunning_.swap(dispatch_);
  }
  for (auto& work : dispatchRunning_) Guard("queued report", work);
  dispatchRunning_.clear();
}

void Engine::RunStarts() {
  // A start step may switch on more objects; their starts run in this same pass.
  for (int pass = 0; pass < 64 && !startQueue_.empty(); ++pass) {
    std::vector<Behaviour*> batch;
    batch.swap(startQueue_);
    for (Behaviour* b : batch) {
      if (b) Lifecycle::Start(*b);
    }
  }
}

template <class Fn>
void Engine::Tick(std::vector<Behaviour*>& list, const char* hook, Fn fn) {
  // Snapshot by count: behaviours added during the pass wait for the next one, and nothing is
  // removed from the list until the frame's deferred destroys.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b->started_ || !b->enabled_ || b->dead_) continue;
    const SceneObject& o = *b->owner_;
    if (!o.activeInHierarchy_ || o.destroyPending_) continue;
    try {
      (b->*fn)();
    } catch (const MissingObjectFault& fault) {
      ReportFault(b->typeName() + "." + hook, fault.what);
    }
  }
}

void Engine::RunPhysicsSteps() {
  time_.physicsAccumulator += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  while (time_.physicsAccumulator + kTimeEpsilon >= time_.fixedDeltaTime &&
         steps < kMaxPhysicsStepsPerFrame) {
    time_.physicsAccumulator -= time_.fixedDeltaTime;
    ++steps;
    time_.deltaTime = time_.fixedDeltaTime;
    Tick(physicsList_, "OnPhysicsStep", &Behaviour::OnPhysicsStep);
    RunSystems(Phase::PhysicsWorld);
  }
  // After a long stall, drop the backlog instead of spiralling.
  if (steps == kMaxPhysicsStepsPerFrame) time_.physicsAccumulator = 0;
  if (time_.physicsAccumulator < 0) time_.physicsAccumulator = 0;
  time_.deltaTime = frameDelta;
}

void Engine::RunSystems(Phase phase) {
  const auto bit = static_cast<uint8_t>(phase);
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].phases & bit) systems_[i].system->Run(phase);
  }
}

void Engine::NotifyScreenRectChanged() {
  Scope scope(*this);
  Tick(screenList_, "OnScreenRectChanged", &Behaviour::OnScreenRectChanged);
}

// One frame, in this order:
//   1. a finished background scene load replaces the scene
//   2. reports queued from other threads run
//   3. input is read and control handlers run (and, with a physics world, OnPointerDown /
//      OnPointerUp of the object picked under the pointer)
//   4. pending start steps
//   5. physics steps (fixed 0.02 s of scaled time each): OnPhysicsStep, the world (kinematic
//      bodies follow their objects, the simulation steps, simulated bodies move their objects),
//      then OnContact for contacts that began in that step
//   6. OnFrame
//   7. routines resume
//   8. tweens
//   9. animators (and their clip events)
//  10. OnLateFrame
//  11. OnInterfacePass
//  12. deferred destroys (then a scene load by index)
//  13. changed preferences go to the writer
// The caller draws after Step returns.
void Engine::Step(double unscaledDelta) {
  Scope scope(*this);
  inPass_ = true;
  loopThread_ = std::this_thread::get_id();
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(unscaledDelta);
  time_.deltaTime = static_cast<float>(unscaledDelta * time_.timeScale);
  time_.unscaledTime += unscaledDelta;
  time_.time += time_.deltaTime;

  if (pendingAsync_ >= 0 && time_.frameCount > pendingAsyncFrame_) {
    const int index = pendingAsync_;
    pendingAsync_ = -1;
    ApplySceneLoad(index);
  }
  DrainDispatch();

  InputFrame frame;
  frame.pointerPosition = input_.pointerPosition();
  frame.pointerHeld = input_.GetPointerHeld();
  if (inputBackend_) inputBackend_->Poll(time_.unscaledTime, frame);
  input_.BeginFrame(frame);
  RunSystems(Phase::Controls);

  RunStarts();
  RunPhysicsSteps();
  Tick(frameList_, "OnFrame", &Behaviour::OnFrame);
  ResumeRoutines();
  RunSystems(Phase::Tweens);
  RunSystems(Phase::Animators);
  Tick(lateList_, "OnLateFrame", &Behaviour::OnLateFrame);
  Tick(interfaceList_, "OnInterfacePass", &Behaviour::OnInterfacePass);

  FlushDestroys();
  // A load asked for by a creation step of the new scene waits for the end of the next frame.
  if (pendingNow_ >= 0) {
    const int index = pendingNow_;
    pendingNow_ = -1;
    ApplySceneLoad(index);
  }
  RunSystems(Phase::FrameEnd);
  prefs_->EndFrame();
  inPass_ = false;
}

}  // namespace slap
