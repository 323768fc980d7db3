// The fighters' bodies. Every rig gets a rigid body, a collider and a joint on each bone, built
// animated (kinematic, detecting nothing), so a rig without a ragdoll switch never falls. A scene
// whose fighters can be knocked flying adds the switch with AddFighterRagdoll.
#pragma once

#include <memory>

#include "core/Animator.h"

namespace slap {

class Engine;
class SceneObject;
struct FighterLook;

// Called by BuildFighterRig once the rig stands.
void AddFighterRigBodies(Engine& engine, SceneObject& root, const FighterLook& look);

// The root's RagdollToggle with the NavAgent and LocomotionController it switches, and the
// fighters' controller with one change: the "Die" clip calls EnableRagDoll as the fighter goes
// down. A knocked-out fighter gets up again (DisableRagDoll) when the duel asks its animator for
// "Idle" (the reward slap).
void AddFighterRagdoll(SceneObject& root);

// FighterController() with the knock-out event on "Die".
std::shared_ptr<const AnimatorController> RagdollFighterController();

// Static colliders for every box and cylinder of a scenery hierarchy (floor, walls, props).
void AddSceneryColliders(SceneObject& root);

}  // namespace slap
