// The keyboard's way into the settings panel: Escape does what the pause and resume buttons do.
// Sits on the match controller's object. The open panel stops game time, but the frame hooks
// still run then, so the same key closes it again.
#pragma once

#include "core/Component.h"

namespace slap {

class SettingsKey : public Behaviour {
 public:
  void OnFrame() override;
};

}  // namespace slap
