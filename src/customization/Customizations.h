// The customization screen's part groups and suits: shows one alternative per group, steps a
// group or the suit forwards and backwards (wrapping round), and hides the groups a suit covers.
// Entry 0 of allSuits is "no suit". Nothing is saved: the screen opens on the scene's choices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ui.h"
#include "customization/BodyPart.h"

namespace slap {

class Customizations : public Behaviour {
 public:
  std::vector<BodyPart> allParts;
  std::vector<BodySuit> allSuits;
  Ref<UiButton> nextSuit;
  Ref<UiButton> previosSuit;
  int32_t suitIndex = 0;
  Ref<UiText> suitText;

  // Checks the screen's data; a screen that breaks them is logged and left as it stands.
  void OnCreate() override;
  // Shows every group's starting alternative, takes every suit off, wires the buttons.
  void OnStart() override;

  void NonSuitParts(bool visibility);
  void ChangeSuit(bool increase);
  void ChangePart(BodyPart& b, bool increase);

  // What is wrong with the screen's data, one line per fault, each naming its group or suit;
  // empty when the screen can run (CustomizationsCheck.cpp).
  std::vector<std::string> Problems() const;
  bool refused() const { return refused_; }

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  bool refused_ = false;
};

}  // namespace slap
