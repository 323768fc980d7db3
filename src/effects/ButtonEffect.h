// The wobble: a quick endless swing of the object's z angle, from 5 degrees past where it stands
// to an absolute -5 and back, at 45 degrees a second. Starts at the object's start step.
#pragma once

#include "core/Component.h"

namespace slap {

class ButtonEffect : public Behaviour {
 public:
  void OnStart() override;
};

}  // namespace slap
