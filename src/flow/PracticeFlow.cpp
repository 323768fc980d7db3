/*
 * Opens and closes the input gate, kept in the preferences, around a practice duel; Invoke reaches
 * both controls by operation name.
 */
#include "flow/PracticeFlow.h"

#include "core/Engine.h"
#include "duel/Turn.h"

namespace slap {

void PracticeFlow::OpenGateAfterStart() {
  StartRoutine(OpenGateSoon());
}

Routine PracticeFlow::OpenGateSoon() {
  // As long as the match's start waits before its touches count.
  co_await Wait(0.5);
  turn::OpenGate(engine().prefs());
  if (Hint) Hint->SetActive(true);
}

void PracticeFlow::BackToMain() {
  // Stopped first, or a routine still in its half-second wait could open the gate again after it
  // is closed here.
  StopAllRoutines();
  turn::CloseGate(engine().prefs());
  engine().LoadSceneAsync("Main");
}

bool PracticeFlow::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<PracticeFlow> kOps[] = {
      {"OpenGateAfterStart", &PracticeFlow::OpenGateAfterStart},
      {"BackToMain", &PracticeFlow::BackToMain},
  };
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
