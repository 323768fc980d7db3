#include "flow/SettingsKey.h"

#include "core/Engine.h"
#include "duel/GameController.h"

namespace slap {

void SettingsKey::OnFrame() {
  if (!engine().input().GetKeyDown(Key::Escape)) return;
  GameController& gc = object().Require<GameController>();
  if (gc.Setting->activeSelf()) {
    gc.ClosePenelSetting();
    return;
  }
  // A result panel covers the pause button, so the key leaves it alone there too.
  if (gc.PanelWin->activeSelf() || gc.PanelLose->activeSelf()) return;
  gc.OpenPenelSetting();
}

}  // namespace slap
