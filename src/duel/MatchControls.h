// What both match controllers (GameController of "Main", SceneController of the practice duel) do
// the same way on their own fields: the first-launch default, the booster labels and the two
// purchases, on terms of their own, and folding the pre-match controls away at the start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/SceneObject.h"

namespace slap {

class Engine;
class Prefs;

// The first launch of the game starts at level 1; `setter` marks that this has happened.
void FirstLaunchDefaults(Prefs& prefs);

// A booster button's label with its count: "HEALTH (3)", "POWER (0)".
std::string BoosterLabel(std::string_view kind, int32_t count);

struct BoosterTerms {
  int32_t price;
  int32_t powerFrom, powerUpTo;  // the power bonus drawn from [powerFrom, powerUpTo)
  bool logPowerOnEveryPress;     // "Power" before the coin check, not only on a purchase
};

// The controller's fields the purchases write.
struct BoosterHud {
  Ref<SceneObject>& TextCoin;
  Ref<SceneObject>& PlayerHealth;
  Ref<SceneObject>& TextHealthBoosterCounter;
  Ref<SceneObject>& TextSlapBoosterCounter;
  int32_t& playerHealthCalculator;
};

// 20 more health now and in every later match, for `terms.price` coins.
void BuyHealthBooster(Engine& engine, const BoosterTerms& terms, const BoosterHud& hud);
// A lasting bonus on every slap, for `terms.price` coins.
void BuyPowerBooster(Engine& engine, const BoosterTerms& terms, const BoosterHud& hud);

// The start button and the booster panel shrink vertically, then the shield button
// horizontally, one after another, each to zero scale, where they stay.
void FoldPreMatchControls(Engine& engine, Ref<SceneObject>& btnTabToPlay,
                          Ref<SceneObject>& panelBooster, Ref<SceneObject>& btnShieldAd);

}  // namespace slap
