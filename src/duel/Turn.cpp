/*
 * Keeps the turn rules as small writes to fields owned by the match controller and the player,
 * plus one preference for the gate.
 */
#include "duel/Turn.h"

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"

namespace slap::turn {

bool PlayerTakesTurn(GameController& gc, PlayerManager& player) {
  if (gc.myTurn) {
    player.PlayerReady = true;
    gc.myTurn = false;
    return true;
  }
  // PlayerReady is left alone on this path; Released and PlayerSlapLanded are what clear it.
  gc.myTurn = true;
  return false;
}

bool OpponentHasSlap(const GameController& gc) {
  return gc.myTurn;
}

void StartMeter(PlayerManager& player) {
  player.SliderFlag = true;
}

void Released(PlayerManager& player) {
  player.SliderFlag = false;
  player.PlayerReady = false;
}

void PlayerSlapLanded(GameController& gc, PlayerManager& player) {
  gc.myTurn = false;
  player.PlayerReady = false;
}

void ReadyForRewardSlap(PlayerManager& player) {
  player.PlayerReady = true;
}

bool GateOpen(const Prefs& prefs) {
  // Any stored value other than 1 counts as closed.
  return prefs.GetInt(keys::TapToSlap) == 1;
}

void OpenGate(Prefs& prefs) {
  prefs.SetInt(keys::TapToSlap, 1);
}

void CloseGate(Prefs& prefs) {
  prefs.SetInt(keys::TapToSlap, 0);
}

}  // namespace slap::turn
