// Components live on scene objects. A Behaviour is a component with hooks that the engine calls:
// creation and start steps, frame, late-frame, physics and interface ticks, enable/disable,
// destroy, contacts, pointer presses and screen changes. Only hooks a type overrides are called.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/Math.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"

namespace slap {

class Engine;
class SceneObject;
class Transform;

struct Contact {
  SceneObject* other = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float impulse = 0;
};

class Component : public EngineObject {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object that is active in the hierarchy and not being destroyed.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  // Type name for the log and the scene dump.
  virtual std::string typeName() const;

 protected:
  virtual void EnabledChanged() {}
  // Called once, right after the component is on its object and registered with the engine; a
  // component that needs an engine subsystem makes sure of it here.
  virtual void OnAttached() {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;
  SceneObject* owner_ = nullptr;
  const std::type_info* type_ = nullptr;
  friend class Behaviour;
  friend Behaviour* AsBehaviour(const Component* c);
  Behaviour* behaviour_ = nullptr;  // set by Behaviour's constructor
  bool enabled_ = true;
};

class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }

  // Hooks. Public so that the engine can tell at compile time which ones a type defines.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnInterfacePass() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, and the pointer pressed and released on this object (a pick against its collider),
  // come from the physics world (src/physics), which runs at Phase::PhysicsWorld and Controls.
  virtual void OnContact(const Contact&) {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnScreenRectChanged() {}

  // Operations by name (controls and clip events): a type that offers some answers from its
  // table with InvokeFromTable. True when the operation ran.
  virtual bool Invoke(std::string_view /*op*/, const OpArg& /*arg*/) { return false; }
  // Operations by name with the arguments a binding stored. A type whose operations take several
  // arguments answers from a table of OperationWithArgs; by default none or one argument go to
  // Invoke, and more find nothing.
  virtual bool InvokeWithArgs(std::string_view op, std::span<const OpArg> args);

  // Runs the routine's first segment now; the frame loop resumes it after each wait. The routine
  // ends with this behaviour's object, or when the object is switched off.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  int routineCount() const { return routineCount_; }

  bool created() const { return created_; }
  bool started() const { return started_; }

  enum Hook : uint16_t {
    kFrame = 1 << 0,
    kLateFrame = 1 << 1,
    kPhysics = 1 << 2,
    kInterface = 1 << 3,
    kScreenRect = 1 << 4,
  };

 protected:
  void EnabledChanged() override;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;  // the only writer of created_, started_, startQueued_ and dead_
  uint16_t hooks_ = 0;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool dead_ = false;
  int routineCount_ = 0;
};

// The component as a Behaviour, or nullptr (also for nullptr): what dynamic_cast<Behaviour*> says,
// without its cost; the engine asks it of every component it builds, switches and destroys.
inline Behaviour* AsBehaviour(const Component* c) {
  return c ? c->behaviour_ : nullptr;
}

}  // namespace slap
