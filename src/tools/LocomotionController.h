// Steers a character along its NavAgent's path: turns the object, about the vertical axis and the
// short way, to face the way the agent walks (`turnSpeed` degrees per second of scaled time), and
// feeds its Animator: `moveTrigger` when the character sets off, `stopTrigger` when it arrives
// (an empty name tells the animator nothing). Needs a NavAgent and an Animator on its object.
#pragma once

#include <string>

#include "core/Component.h"

namespace slap {

class LocomotionController : public Behaviour {
 public:
  float turnSpeed = 540;
  std::string moveTrigger = "Walk";
  std::string stopTrigger = "Stop";

  bool walking() const { return walking_; }

  // After the agent has moved in the frame tick.
  void OnLateFrame() override;
  void OnDisable() override;

 private:
  bool walking_ = false;
};

}  // namespace slap
