// The practice duel's own controls around SceneController: the input gate opened half a second
// after the start button (SceneController's start leaves it closed) together with a line saying
// where the duel is played, and the way back to the match, which closes the gate again so that
// "Main" opens with it shut as after any other screen.
#pragma once

#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Operations.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace slap {

class PracticeFlow : public Behaviour {
 public:
  Ref<SceneObject> Hint;  // switched on with the gate; may be left unset

  // Bound to the start button after SceneController.TabToSlap.
  void OpenGateAfterStart();
  void BackToMain();

  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  Routine OpenGateSoon();
};

}  // namespace slap
