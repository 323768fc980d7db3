/*
 * Both parts act on what they find when called, the parent's children or the object's own button,
 * and do nothing without it.
 */
#include "flow/PanelParts.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/Ui.h"

namespace slap {

void LoadingCover::OnEnable() {
  Transform* parent = transform().parent();
  if (!parent) return;
  for (Transform* sibling : parent->children()) {
    // Without this test the cover would switch itself off too.
    if (sibling != &transform()) sibling->object().SetActive(false);
  }
}

void RewardedButtonDimmer::Refresh() {
  UiButton* button = GetComponent<UiButton>();
  if (!button) return;
  // An empty function is tested first, since calling it would throw.
  button->interactable = available && available();
}

}  // namespace slap
