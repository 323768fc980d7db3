// Engine subsystems (tweens, animators, UI controls, physics) plug into fixed points of the frame.
#pragma once

#include <cstdint>

namespace slap {

class Engine;

enum class Phase : uint8_t {
  Controls = 1 << 0,      // after input is read: control handlers
  PhysicsWorld = 1 << 1,  // each physics step, after OnPhysicsStep: the world, then contacts
  Tweens = 1 << 2,        // after routines resume
  Animators = 1 << 3,     // after tweens: clips and their events
  FrameEnd = 1 << 4,      // after deferred destroys
};

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void Run(Phase phase) = 0;
  // A scene is about to be replaced: drop whatever belongs to the objects that go.
  virtual void OnSceneReplaced() {}
};

}  // namespace slap
