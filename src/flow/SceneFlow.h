// Small components of the scene-flow layer: the background object that outlives every scene
// load, a control that loads a scene by build index, and two managers with no behaviour.
// Demo, GameManager and LevelManager do nothing at start or per frame, so they define neither
// hook: the engine ticks only the behaviours that define one.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Component.h"
#include "core/Operations.h"

namespace slap {

// Marks its own object to survive every later scene load. It does not look for an earlier one:
// each load of a scene holding it keeps one more object. The consent scene that holds it is
// loaded once per launch, so a run keeps exactly one.
class bgScript : public Behaviour {
 public:
  void OnStart() override;
};

class Demo : public Behaviour {
 public:
  // Loads the scene with build index `ind` at once (at the end of this frame), not in the
  // background.
  void LoadScene(int ind);

  bool Invoke(std::string_view op, const OpArg& arg) override;
};

class GameManager : public Behaviour {};

class LevelManager : public Behaviour {};

}  // namespace slap
