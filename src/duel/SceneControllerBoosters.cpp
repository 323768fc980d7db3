// SceneController: its own pair of boosters. The purchases are stored like the match's, but this
// controller does not read the health boosters back at creation.
#include "core/Engine.h"
#include "duel/MatchControls.h"
#include "duel/SceneController.h"

namespace slap {

namespace {

// 50 coins each; the power bonus grows by 10 to 19, and "Power" is logged on every press.
constexpr BoosterTerms kTerms{SceneController::kBoosterPrice, 10, 20, true};

}  // namespace

void SceneController::PlayerHealthBooster() {
  BuyHealthBooster(engine(), kTerms,
                   {TextCoin, PlayerHealth, TextHealthBoosterCounter, TextSlapBoosterCounter,
                    playerHealthCalculator});
}

void SceneController::PlayerPowerBooster() {
  BuyPowerBooster(engine(), kTerms,
                  {TextCoin, PlayerHealth, TextHealthBoosterCounter, TextSlapBoosterCounter,
                   playerHealthCalculator});
}

}  // namespace slap
