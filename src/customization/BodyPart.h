// The records of the customization screen: a part group (alternative objects of which exactly one
// is shown, with its two buttons and its label) and a suit (one object that stands in for the
// groups hidden while it is worn). Both are plain data, stored with the screen in Customizations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Ui.h"

namespace slap {

struct BodyPart {
  std::string bodyName;  // names the group in the screen's own error lines
  std::vector<Ref<SceneObject>> bodyParts;
  Ref<UiButton> nextBodyPart;
  Ref<UiButton> previosBodyPart;
  Ref<UiText> bodyNameDisplay;
  int32_t currentIndex = 0;
  bool visibleInSuit = false;  // false: hidden, and its buttons disabled, while a suit is worn
};

struct BodySuit {
  std::string suitName;
  Ref<SceneObject> suitParts;  // may stay unset on the no-suit entry (index 0)
};

}  // namespace slap
