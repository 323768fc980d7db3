// The model of the customization screen: a fighter rig stripped to its skin, dressed from part
// groups (each a row of alternative objects hung on the rig's bones), two suits, and an animator
// whose second layer steps through a few of the fighters' clips on "ToNext" and "ToPrevious".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Animator.h"

namespace slap {

class Engine;
class SceneObject;

namespace custom_scene {

struct PartGroup {
  std::string name;  // the caption of its row, also the group's name in error lines
  std::string key;   // how its controls are named: "Btn" + key + "Next", "Text" + key
  std::vector<SceneObject*> parts;
  bool visibleInSuit = false;
};

struct SuitEntry {
  std::string name;
  SceneObject* parts = nullptr;  // none for the no-suit entry
};

struct CustomModel {
  SceneObject* root = nullptr;
  std::vector<PartGroup> groups;
  std::vector<SuitEntry> suits;  // entry 0: no suit
};

// Builds "CustomModel" at the origin, facing +Z, every alternative and suit switched on (the
// screen decides what shows at start).
CustomModel BuildCustomModel(Engine& engine);

// Layer 0 holds the model's idle; layer 1 cycles through the showcase clips, forwards on
// "ToNext" and backwards on "ToPrevious", wrapping round. Built once.
std::shared_ptr<const AnimatorController> ShowcaseController();

// The clip names of layer 1, in stepping order.
const std::vector<std::string>& ShowcaseClips();

}  // namespace custom_scene
}  // namespace slap
