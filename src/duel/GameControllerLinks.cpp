// GameController: the two controls that lead out of the duel's economy: rating the game on its
// store page and removing the adverts.
#include "ads/AdsManager.h"
#include "core/Device.h"
#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "duel/GameController.h"

namespace slap {

void GameController::RateUS() {
  // Always this app's own page, whatever the scene's links hold. The device opens it without a
  // shell, and only as an http or https address.
  Device& device = engine().device();
  device.OpenURL(std::string(Device::kStoreAddress) +
                 "/store/apps/details?id=" + device.identifier());
}

void GameController::NoAds() {
  engine().prefs().SetInt(keys::RemoveAds, 1);
  // From now on no banner and no interstitial; rewarded videos stay on offer. The next match
  // hides this control at its creation.
  AdsManager::DestroyAdmobBanner();
}

}  // namespace slap
