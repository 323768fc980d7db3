// The turn hand-over and the input gate, in one place. Four values decide who may slap and when a
// press counts, and only the functions below change them:
//
//   GameController::myTurn       the turn toggle, read by both hand-overs
//   PlayerManager::PlayerReady   the player may slap: a release counts only while true
//   PlayerManager::SliderFlag    the meter runs: one meter step per physics step
//   preference TapToSlap         the input gate: press and release count only while it is 1
//
// The fields stay where the fighters and panels expect them (the scene dump and the autoplay bot
// read them there); the operations named after the game's own (CheckTurn, CheckEnemyTurn, the
// release in PlayerManager::OnFrame, the panels' routines) are thin calls into this unit.
//
// The player's side:
//
//   state      PlayerReady SliderFlag entered by                         left by
//   Waiting    false       false      activation                         start routine (1.5 s)
//   Aiming     true        true       PlayerTakesTurn true + StartMeter  a release, gate open
//   Slapping   false       false      Released                           the hand lands
//   Receiving  false       as was     PlayerTakesTurn false              the opponent's hand lands
//   Won        false       false      the player's killing slap          the scene reloads
//   Lost       false       as was     the opponent's killing slap        reward slap, or reload
//
// The meter already runs in Aiming before the start button; the closed gate keeps releases out.
//
// The opponent's side (EnemyController) never writes any of the four:
//
//   state      entered by                           left by
//   Waiting    activation                           start routine (3 s)
//   Receiving  OpponentHasSlap false                the player's hand lands
//   Preparing  OpponentHasSlap true                 the 2.0 to 5.0 s wait ends, slap trigger
//   Slapping   the slap trigger                     the hand lands
//   Won / Dead the slap kills / the player's kills  the scene reloads (or the reward slap)
//
// The turn toggle: PlayerTakesTurn flips it (true: the player slaps, it becomes false; false: the
// player receives, it becomes true), OpponentHasSlap only reads it, and the player's landing sets
// it to false. The two hand-overs always run player first, so the opponent reads the value the
// player's side has just left: exactly one of the two slaps.
//
// The gate: the start button and closing the settings panel open it 0.5 s later; opening the
// settings panel, both result sequences and the consent screen close it; the reward slap opens it
// at once.
#pragma once

namespace slap {

class GameController;
class PlayerManager;
class Prefs;

namespace turn {

// The player's side of the hand-over: true when the player gets the slap (PlayerReady set, the
// toggle goes to false), false when the player is to receive (the toggle goes to true).
bool PlayerTakesTurn(GameController& gc, PlayerManager& player);
// The opponent's side: true when the opponent has the slap. Reads the toggle, never writes it.
bool OpponentHasSlap(const GameController& gc);

// The meter starts (or goes on) sweeping.
void StartMeter(PlayerManager& player);
// A release that counted: the meter stops where it is and the player has slapped.
void Released(PlayerManager& player);
// The player's hand has landed: the turn is no longer the player's.
void PlayerSlapLanded(GameController& gc, PlayerManager& player);
// The reward slap gives the player the slap back (the meter follows with StartMeter).
void ReadyForRewardSlap(PlayerManager& player);

// Whether a press and a release of the player count now.
bool GateOpen(const Prefs& prefs);
void OpenGate(Prefs& prefs);
void CloseGate(Prefs& prefs);

}  // namespace turn
}  // namespace slap
