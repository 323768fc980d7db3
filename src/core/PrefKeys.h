// The twelve keys of the preference store, spelled exactly as the save file and every caller
// spell them (letter case included).
#pragma once

#include <string_view>

namespace slap::keys {

inline constexpr const char* Level = "Level";
inline constexpr const char* setter = "setter";
inline constexpr const char* Coin = "Coin";
inline constexpr const char* TempCoin = "TempCoin";
inline constexpr const char* HealthBoosterCounter = "HealthBoosterCounter";
inline constexpr const char* SlapBoosterCounter = "SlapBoosterCounter";
inline constexpr const char* SlapPowerBooster = "SlapPowerBooster";
inline constexpr const char* TapToSlap = "TapToSlap";
inline constexpr const char* Slider = "Slider";
inline constexpr const char* acc = "acc";
inline constexpr const char* RemoveAds = "RemoveAds";
inline constexpr const char* playerHealthCalculator = "playerHealthCalculator";

inline constexpr const char* kAll[] = {
    Level,     setter, Coin, TempCoin,  HealthBoosterCounter,  SlapBoosterCounter, SlapPowerBooster,
    TapToSlap, Slider, acc,  RemoveAds, playerHealthCalculator};

// One of the twelve (keys of another version of the game are not).
inline bool IsGameKey(std::string_view key) {
  for (const char* k : kAll) {
    if (key == k) return true;
  }
  return false;
}

}  // namespace slap::keys
