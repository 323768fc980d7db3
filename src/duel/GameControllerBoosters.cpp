// GameController: the two boosters of the pre-match panel, the only things coins buy. Both are
// permanent: the counters and the slap bonus live in the save and act on every later match.
#include "core/Engine.h"
#include "duel/GameController.h"
#include "duel/MatchControls.h"

namespace slap {

namespace {

// 100 coins each; the power bonus grows by 5 to 9, and "Power" is logged only on a purchase.
constexpr BoosterTerms kTerms{GameController::kBoosterPrice, 5, 10, false};

}  // namespace

void GameController::PlayerHealthBooster() {
  BuyHealthBooster(engine(), kTerms,
                   {TextCoin, PlayerHealth, TextHealthBoosterCounter, TextSlapBoosterCounter,
                    playerHealthCalculator});
}

void GameController::PlayerPowerBooster() {
  BuyPowerBooster(engine(), kTerms,
                  {TextCoin, PlayerHealth, TextHealthBoosterCounter, TextSlapBoosterCounter,
                   playerHealthCalculator});
}

}  // namespace slap
