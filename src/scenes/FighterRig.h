// The fighters: a rig of sculpted meshes (hips, legs, torso, head, arms with forearms and open
// hands) and the one animation controller every fighter shares, which answers each duel
// trigger. The window draws the faces on the head (eyes, brows, mouth and their expressions).
//
// Rig conventions: the root stands at the feet and faces its local +Z. Bones carry no scale; each
// bone's look is a child "...Mesh" object holding a unit-sized primitive scaled to the part.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Animator.h"
#include "core/Math.h"

namespace slap {

class Engine;
class SceneObject;

struct FighterLook {
  enum class Hair { Short, Bald, Cap, Mohawk, Long, Afro };
  Color skin{0.96f, 0.78f, 0.64f, 1};
  Color shirt{0.2f, 0.4f, 0.9f, 1};
  Color pants{0.15f, 0.18f, 0.3f, 1};
  Color shoes{0.1f, 0.1f, 0.1f, 1};
  Color hair{0.3f, 0.2f, 0.1f, 1};
  Hair style = Hair::Short;
  bool beard = false;
  bool sleeves = true;  // false: a vest with bare upper arms
  bool belly = false;   // a round belly over the belt
  float bulk = 1;       // widens torso and limbs, not the bones: every fighter plays the same clips
  float headSize = 1;
};

// Builds the rig below `parent` with an Animator playing FighterController(). The root is created
// switched off when `active` is false.
SceneObject& BuildFighterRig(Engine& engine, std::string name, SceneObject* parent,
                             const FighterLook& look, bool active);

// Shared by every fighter; built once, never changed afterwards.
std::shared_ptr<const AnimatorController> FighterController();

// Every trigger the controller answers.
const std::vector<std::string>& FighterTriggers();

// Seconds into each slap clip at which the hand lands ("Slap1".."Slap6").
float SlapContactTime(int slap);

}  // namespace slap
