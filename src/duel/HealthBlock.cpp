/*
 * Reads and writes a fighter's health through the HUD block itself. A slap reads the number, tests
 * it with Kills, then passes that same reading to ShowAfterSlap.
 */
#include "duel/HealthBlock.h"

#include <string>

#include "core/Engine.h"
#include "core/Ui.h"
#include "duel/Numbers.h"

namespace slap {

UiText& HealthNumber(SceneObject& block) {
  return block.transform().GetChild(0).Require<UiText>();
}

UiImage& HealthBar(SceneObject& block) {
  return block.transform().GetChild(1).transform().GetChild(0).Require<UiImage>();
}

int32_t ReadHealth(SceneObject& block, int32_t fullHealth) {
  const std::string& text = HealthNumber(block).text;
  if (auto v = ParseDecimal(text)) return *v;
  block.engine().log().Warning("Health text \"" + text + "\" of \"" + block.name() +
                               "\" is not a number; counting full health");
  return fullHealth;
}

bool Kills(int32_t health, int32_t power) {
  // Exactly zero counts as lethal: 30 health against 30 power is a kill.
  return static_cast<int64_t>(health) - power <= 0;
}

void ShowAfterSlap(SceneObject& block, int32_t health, int32_t power, float share) {
  const int64_t left = static_cast<int64_t>(health) - power;
  HealthNumber(block).text = left <= 0 ? std::string("0") : std::to_string(ClampToInt32(left));
  UiImage& bar = HealthBar(block);
  // Lowers the current fill rather than recomputing it from the number, so this must run once per
  // slap.
  bar.SetFillAmount(bar.fillAmount() - share);
}

}  // namespace slap
