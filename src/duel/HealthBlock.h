// A fighter's health block on the HUD: child 0 carries the number as text, child 1 holds the bar
// image as its child 0. The number lives only in that text; a landing slap reads it back.
#pragma once

#include <cstdint>

namespace slap {

class SceneObject;
class UiImage;
class UiText;

UiText& HealthNumber(SceneObject& block);
UiImage& HealthBar(SceneObject& block);

// The number the block shows. The game only ever writes decimal numbers there; should anything
// else stand in it, the fighter counts as at full health (and the log says so), so that a broken
// label can neither stop the duel nor end it on the spot.
int32_t ReadHealth(SceneObject& block, int32_t fullHealth);

// A slap of `power` on `health` leaves nothing (health - power <= 0, without wrapping).
bool Kills(int32_t health, int32_t power);

// Writes what is left after a slap of `power`: the number ("0" for a lethal slap, never a
// negative one) and the bar lowered by the slap's share of the full health.
void ShowAfterSlap(SceneObject& block, int32_t health, int32_t power, float share);

}  // namespace slap
