// The pendulum swing of a prop or sign: an endless linear swing of the object's z angle between
// -rotationvalue and +rotationvalue degrees, `time` seconds a pass. Starts at the start step.
#pragma once

#include "core/Component.h"

namespace slap {

class Rotstion : public Behaviour {
 public:
  float rotationvalue = 0;  // amplitude in degrees
  float time = 0.5f;        // seconds a pass

  void OnStart() override;
};

}  // namespace slap
