// Two small components the result panels are built with: the loading cover that takes over the
// panel once the player continues, and the dimmer that greys a rewarded-video button out while no
// video could be shown.
#pragma once

#include <functional>

#include "core/Component.h"

namespace slap {

// Child 0 of a result panel. It is drawn first, below the panel's other children, so when it is
// switched on it switches those off: the panel then shows only the cover, and nothing on it can
// be pressed a second time while the next match loads.
class LoadingCover : public Behaviour {
 public:
  void OnEnable() override;
};

// On a button: the button takes presses only while `available` says a video can be shown.
// Asked as the button comes up and every frame while it is up; an unset question counts as no.
class RewardedButtonDimmer : public Behaviour {
 public:
  std::function<bool()> available;
  void OnEnable() override { Refresh(); }
  void OnFrame() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace slap
