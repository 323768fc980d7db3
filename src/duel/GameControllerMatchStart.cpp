// GameController: the start button and the settings panel, the two controls that decide when the
// player's press and release count (the input gate, preference TapToSlap).
#include "core/Engine.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/MatchControls.h"
#include "duel/Turn.h"

namespace slap {

void GameController::TabToSlap() {
  engine().log().Info("SLAP");
  PowerSlider->SetActive(true);
  PowerSlider->Require<UiSlider>().SetValue(0);
  // The pre-match controls fold away one after another and stay in the scene at zero scale.
  FoldPreMatchControls(engine(), BtnTabToPlay, PanelBooster, BtnShieldAd);
  StartRoutine(WaitforEnable());
}

Routine GameController::WaitforEnable() {
  co_await Wait(0.5);
  turn::OpenGate(engine().prefs());
}

void GameController::OpenPenelSetting() {
  // What closing gives back. A second open while the panel is up must not forget it.
  if (!Setting->activeSelf()) gateOpenBeforeSettings_ = turn::GateOpen(engine().prefs());
  turn::CloseGate(engine().prefs());
  engine().time().timeScale = 0;
  Setting->SetActive(true);
}

void GameController::ClosePenelSetting() {
  engine().time().timeScale = 1;
  // Only a gate that was open opens again: before the start button, or while a result panel is
  // on its way, it stays shut (a start button or a reward slap still pending opens it as usual).
  if (gateOpenBeforeSettings_) StartRoutine(WaitforEnable());
  gateOpenBeforeSettings_ = false;
  Setting->SetActive(false);
}

}  // namespace slap
