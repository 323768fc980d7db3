// The pulse: an endless elastic grow-and-shrink of the object's x and y scale by 0.1 (added, not
// a factor), half a second a pass, from the scale the object has at its start step.
#pragma once

#include "core/Component.h"

namespace slap {

class ScaleBtnEffect : public Behaviour {
 public:
  void OnStart() override;
};

}  // namespace slap
