// GameController: what the result panels' controls do. Banking adds the match's reward to the
// coins and loads the next match; a rewarded video doubles a win's reward or gives a beaten player
// one more slap.
//
// A rewarded video's completion comes back from an ad network whenever the network reports, which
// can be after the player has already moved on and "Main" was loaded anew. So a completion holds
// the controller only through a Ref and reaches the save through the engine's store (which lives
// as long as the engine, longer than any controller or completion): whatever the player earned is
// still credited, and nothing of a scene that is gone is touched.
#include <string>

#include "ads/AdmobAdsController.h"
#include "ads/AdsManager.h"
#include "ads/OrviaAdsController.h"
#include "core/Animator.h"
#include "core/Engine.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/GameController.h"
#include "duel/Numbers.h"
#include "duel/PlayerManager.h"
#include "duel/Turn.h"

namespace slap {

namespace {

void ShowNumber(SceneObject& label, int32_t value) {
  label.Require<UiText>().text = std::to_string(value);
}

// Both panels bank the same way; only the panel differs.
void Bank(GameController& gc, SceneObject& panel) {
  Engine& e = gc.engine();
  Prefs& prefs = e.prefs();
  // The loading cover, up while the next match loads.
  panel.transform().GetChild(0).SetActive(true);
  const int32_t coin = SaturatingAdd(prefs.GetInt(keys::Coin), prefs.GetInt(keys::TempCoin));
  prefs.SetInt(keys::Coin, coin);
  ShowNumber(*gc.TextCoin, coin);
  // TempCoin keeps its value: the next result panel overwrites it.
  e.LoadSceneAsync("Main");
  // Requested while the next match loads; whether one shows changes nothing here.
  AdsManager::ShowInterstitial(InterstitialAdPriority::Orvia);
}

}  // namespace

void GameController::WinNoThanks() {
  Bank(*this, *PanelWin);
}

void GameController::LoseNoThanks() {
  Bank(*this, *PanelLose);
}

void GameController::CoinX2() {
  Engine* e = &engine();
  AdsManager::ShowRewardedVideo(
      RewardedVideoAdPriority::Orvia, [self = Ref<GameController>(this), e] {
        Prefs& prefs = e->prefs();
        const int32_t temp = prefs.GetInt(keys::TempCoin);
        const int32_t doubled = SaturatingAdd(temp, temp);
        prefs.SetInt(keys::TempCoin, doubled);
        GameController* gc = self.get();
        // The reward text: child 0 of child 1 of the win panel. A match that is gone has no
        // panel left to update; the coins are credited all the same.
        if (gc) ShowNumber(gc->PanelWin->transform().GetChild(1).transform().GetChild(0), doubled);
        const int32_t coin = SaturatingAdd(prefs.GetInt(keys::Coin), doubled);
        prefs.SetInt(keys::Coin, coin);
        // The coin counter on screen now, which is the next match's once the player moved on.
        if (!gc) gc = e->FindObjectOfType<GameController>();
        if (gc) ShowNumber(*gc->TextCoin, coin);
      });
}

void GameController::GetOnSlapReward() {
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, [self = Ref<GameController>(this)] {
    GameController* gc = self.get();
    // The duel this slap was for is over and gone; the new match owes nothing.
    if (!gc) return;
    Engine& e = gc->engine();
    e.RequireObjectOfType<PlayerManager>().ResetAnimations();
    e.time().timeScale = 1;
    gc->PanelLose->SetActive(false);
    turn::OpenGate(e.prefs());
    gc->StartRoutine(gc->GetSlapRewardReady());
  });
}

Routine GameController::GetSlapRewardReady() {
  co_await Wait(3);
  Engine& e = engine();
  PowerSlider->SetActive(true);
  PlayerManager& player = e.RequireObjectOfType<PlayerManager>();
  turn::ReadyForRewardSlap(player);
  EnemyController& enemy = e.RequireObjectOfType<EnemyController>();
  enemy.enemyAnim->SetTrigger("RewardedSlap");
  enemy.myplayeranim->SetTrigger("SlapReady");
  player.resetBarMeter();
  turn::StartMeter(player);
  enemy.MoveCameraToPlayer();
}

void GameController::ShowRewardedVideo() {
  // One shared completion that does nothing, made once; it holds no state, so sharing it
  // between engines is harmless.
  static const AdCompletion kNothing = [] {};
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, kNothing);
}

bool GameController::IsRewardedVideoAvailable() const {
  if (engine().device().reachability() == Reachability::NotReachable) return false;
  if (AdmobAdsController::Instance().IsRewardedVideoLoaded()) return true;
  return OrviaAdsController::Instance().IsRewardedVideoAvailable();
}

}  // namespace slap
