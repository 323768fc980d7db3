// A contact hook that does nothing: a place to hang contact reactions on a body later. It has no
// effect on the game.
#pragma once

#include "core/Component.h"

namespace slap {

class CollisionManager : public Behaviour {
 public:
  void OnContact(const Contact&) override {}
};

}  // namespace slap
