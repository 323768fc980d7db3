/*
 * Keeps the visible objects in step with an index per part group and one for the suits. Creation
 * checks indices and references, start shows the chosen parts and binds the buttons, and each
 * click then hides the old entry, moves the index and shows the new one. A suit change also
 * switches the groups it covers.
 */
#include "customization/Customizations.h"

#include <cstddef>

#include "core/Engine.h"
#include "customization/ScreenCheck.h"

namespace slap {

namespace {

// One step forwards or backwards through `count` entries, wrapping round at both ends.
int32_t Step(int32_t index, bool increase, size_t count) {
  // With 3 entries last is 2: forward from 2 gives 3 and wraps to 0, back from 0 gives -1 and
  // wraps to 2. Callers rule out an empty list first.
  const int32_t last = static_cast<int32_t>(count) - 1;
  index += increase ? 1 : -1;
  if (index > last) return 0;
  if (index < 0) return last;
  return index;
}

}  // namespace

void Customizations::OnCreate() {
  refused_ = RefuseIfBroken(engine(), Problems());
}

void Customizations::OnStart() {
  if (refused_) return;
  for (size_t g = 0; g < allParts.size(); ++g) {
    BodyPart& b = allParts[g];
    for (Ref<SceneObject>& part : b.bodyParts) part->SetActive(false);
    SceneObject& shown = *b.bodyParts[static_cast<size_t>(b.currentIndex)];
    shown.SetActive(true);
    // Bound by position: the list is complete once the scene is built and never grows after.
    b.nextBodyPart->AddListener([this, g] { ChangePart(allParts[g], true); });
    b.previosBodyPart->AddListener([this, g] { ChangePart(allParts[g], false); });
    b.bodyNameDisplay->text = shown.name();
  }
  if (allSuits.empty()) return;
  for (BodySuit& suit : allSuits) {
    if (suit.suitParts) suit.suitParts->SetActive(false);
  }
  nextSuit->AddListener([this] { ChangeSuit(true); });
  previosSuit->AddListener([this] { ChangeSuit(false); });
  suitText->text = allSuits[static_cast<size_t>(suitIndex)].suitName;
}

void Customizations::NonSuitParts(bool visibility) {
  if (refused_) return;
  for (BodyPart& b : allParts) {
    if (b.visibleInSuit) continue;
    // Only the current alternative is switched, since the others are already hidden. currentIndex
    // stays put, so the same part returns when the suit comes off.
    b.bodyParts[static_cast<size_t>(b.currentIndex)]->SetActive(visibility);
    b.nextBodyPart->interactable = visibility;
    b.previosBodyPart->interactable = visibility;
  }
}

void Customizations::ChangeSuit(bool increase) {
  if (refused_ || allSuits.empty()) return;
  // The no-suit entry has nothing to take off.
  if (suitIndex >= 1) allSuits[static_cast<size_t>(suitIndex)].suitParts->SetActive(false);
  suitIndex = Step(suitIndex, increase, allSuits.size());
  NonSuitParts(suitIndex == 0);
  if (suitIndex >= 1) allSuits[static_cast<size_t>(suitIndex)].suitParts->SetActive(true);
  suitText->text = allSuits[static_cast<size_t>(suitIndex)].suitName;
}

void Customizations::ChangePart(BodyPart& b, bool increase) {
  if (refused_ || b.bodyParts.empty()) return;
  // The old part is hidden before the new one is shown: in a group of one they are the same
  // object, which the other order would leave hidden.
  b.bodyParts[static_cast<size_t>(b.currentIndex)]->SetActive(false);
  b.currentIndex = Step(b.currentIndex, increase, b.bodyParts.size());
  SceneObject& shown = *b.bodyParts[static_cast<size_t>(b.currentIndex)];
  shown.SetActive(true);
  b.bodyNameDisplay->text = shown.name();
}

bool Customizations::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<Customizations> kOps[] = {
      {"ChangeSuit", &Customizations::ChangeSuit},
      {"NonSuitParts", &Customizations::NonSuitParts},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
