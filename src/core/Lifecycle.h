// A behaviour's lifecycle, one function per transition. The engine, scene objects and components
// change a behaviour's lifecycle state (created, start queued, started, dead) only through these,
// and every hook call they make is guarded: a missing object stops that hook and is logged.
//
//   transition   hook        when
//   Create       OnCreate    once, when its object is first active (after the whole scene is
//                            built, in the order the objects were made), or at once when it is
//                            added to an active object
//   Enable       OnEnable    right after Create, and whenever it is switched on again (its own
//                            flag or its object); queues the start step the first time
//   QueueStart   -           once until Start: the start step runs at the next start pass
//   Start        OnStart     once, at a start pass, if it is still active and enabled then
//   Disable      OnDisable   switched off (its own flag or its object), or before Destroy
//   Destroy      OnDestroy   its object goes (end of frame, scene replaced, engine gone)
//   MarkDead     -           after every OnDestroy of the batch: no more hooks or routines
//
// Switching an object off (Deactivate) also ends its behaviours' routines; switching a single
// behaviour off does not. Ticks (OnFrame and the other per-frame hooks) are not transitions: the
// engine calls them on started, enabled behaviours of active objects.
#pragma once

namespace slap {

class Behaviour;
class SceneObject;

class Lifecycle {
 public:
  static void Create(Behaviour& b);
  static void Enable(Behaviour& b);
  static void QueueStart(Behaviour& b);
  static void Start(Behaviour& b);
  static void Disable(Behaviour& b);
  static void Destroy(Behaviour& b);
  static void MarkDead(Behaviour& b);

  // An object became active in the hierarchy: creation steps of behaviours that never had one,
  // then Enable for every enabled one.
  static void Activate(SceneObject& obj);
  // An object stopped being active in the hierarchy: routines end, enabled behaviours Disable.
  static void Deactivate(SceneObject& obj);
  // A behaviour's own enabled flag changed.
  static void EnabledChanged(Behaviour& b);
};

}  // namespace slap
