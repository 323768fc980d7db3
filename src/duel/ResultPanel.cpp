/*
 * Plays the end of a duel as one routine, with the caller supplying the first steps and the panel
 * and label to use.
 */
#include "duel/ResultPanel.h"

#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/Sounds.h"

namespace slap {

Routine ResultPanel(Engine* e, std::function<int32_t()> prepare, double delay, PanelField panel,
                    PanelField label) {
  const int32_t reward = prepare();
  co_await Wait(delay);
  PlaySound(*e, "coin");
  GameController& gc = e->RequireObjectOfType<GameController>();
  (gc.*panel)->SetActive(true);
  e->log().Info("11111111111111 counter " + std::to_string(reward));
  // A reward of 75 takes 75 waits, at least 0.75 s; a reward of zero or less skips the loop and
  // goes straight to stopping the sound.
  for (int32_t count = 0; count < reward;) {
    e->log().Info("11111111111111");
    co_await Wait(0.01);
    ++count;
    // Found anew at every step, like every other use of the match controller.
    (e->RequireObjectOfType<GameController>().*label)->Require<UiText>().text =
        std::to_string(count);
  }
  StopSound(*e, "coin");
}

}  // namespace slap
