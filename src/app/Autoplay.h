// A bot that plays through the same input a player gives. It accepts the consent screen, buys a
// booster before a match when it can afford one, presses the start button, holds the pointer
// while the meter sweeps and lets go near the meter's peak (with a seeded human error), waits out
// the opponent's turns and every full-screen advert, and on each result panel picks among the
// offers with a seeded policy.
//
// Policy, all draws from the bot's own seeded source:
//  - booster: before pressing start, one purchase a match when the coins reach the price shown on
//    the button; health when fewer or as many health boosters as power boosters were bought so
//    far, else power;
//  - win panel: asks for 0, 1 or 2 doublings (40 / 40 / 20 %), each only while the doubling
//    button takes presses, then continues;
//  - lose panel: asks for the reward slap half of the time (at most twice a match) while its
//    button takes presses, else continues;
//  - after each full-screen advert it waits a second for a late reward, except one time in four,
//    when it goes on at once (a late reward then lands in whatever comes next).
//
// With a match count of 0 it stops once the first result panel has counted its reward up; else it
// stops right after banking that many results.
//
// Lines it logs, one fact each, for anyone adding the run up:
//   "Autoplay banked N"               a continue control released with TempCoin = N
//   "Autoplay doubling credited N"    TempCoin doubled to N outside a new reward
//   "Autoplay booster price N"        a purchase went through at the price N shown
//   "Autoplay offer CoinX2" / "Autoplay offer GetOnSlapReward"   a rewarded offer pressed
//   "Autoplay memory match M objects K VmRSS R kB"   at every 20th banked result and the last
//   "Autoplay unexplained TempCoin A -> B"           a change the bot cannot account for
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Input.h"
#include "core/Object.h"
#include "core/Random.h"

namespace slap {
class Engine;
class GameController;
class SceneObject;
class SplashManager;
}  // namespace slap

namespace slap::app {

// What the bot may do besides playing the duel; everything by default. Switching something off
// never changes the bot's draws, only what it does with them.
struct AutoplayPolicy {
  bool boosters = true;
  bool doublings = true;
  bool rewardSlaps = true;
};

class AutoplayBot : public InputBackend {
 public:
  AutoplayBot(Engine& engine, uint64_t seed, int matches = 0, AutoplayPolicy policy = {});
  ~AutoplayBot() override;
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  void Poll(double unscaledTime, InputFrame& out) override;
  bool finished() const { return finished_; }
  int slaps() const { return slaps_; }
  int banked() const { return banked_; }

  // Resident memory of this process in kB (VmRSS of /proc/self/status), 0 if unknown.
  static long ResidentKilobytes();

 private:
  enum class Release { None, Bank };
  struct KillCounter;

  void Account();
  void Act(double now, InputFrame& out);
  void NewMatch(double now, GameController& match);
  void Tap(const SceneObject& target, Release release, InputFrame& out);
  void ReleaseHeld(InputFrame& out);
  void Consent(double now, const SplashManager& splash, InputFrame& out);
  bool BeforeStart(double now, GameController& gc, InputFrame& out);
  void Aim(double now, GameController& gc, InputFrame& out);
  bool ResultShown(double now, GameController& gc, InputFrame& out);
  void Log(const std::string& line);

  Engine& engine_;
  Random random_;
  const int matches_;
  const AutoplayPolicy policy_;
  std::shared_ptr<KillCounter> kills_;

  // Pointer.
  bool held_ = false;
  bool releaseNext_ = false;  // a tap's release, due the frame after its press
  Release release_ = Release::None;
  Vec2 position_{540, 1100};  // over the fighters, where no button sits
  Vec2 tapAt_{540, 1100};

  // What the bot has seen of the save, to tell a doubling from a new reward.
  int32_t lastTemp_ = 0;
  uint64_t lastKills_ = 0;

  // Screens.
  double consentAt_ = -1;
  double advertGoneAt_ = -1;
  double settleFor_ = 0;
  bool advertWasUp_ = false;

  // The match in progress.
  Ref<GameController> match_;
  double startAt_ = 0;
  bool started_ = false;
  bool boosterDone_ = false;
  int32_t boosterCountBefore_ = -1;
  const char* boosterKey_ = nullptr;
  int32_t boosterPrice_ = 0;
  double boosterAt_ = 0;
  bool wantSlap_ = false;
  int slapRewardsLeft_ = 2;
  bool aiming_ = false;
  double aimingSince_ = 0;
  float target_ = 100;

  // The result panel up now.
  Ref<SceneObject> panel_;
  // The control the current tap went down on.
  Ref<SceneObject> tapped_;
  double resultSince_ = -1;
  double nextChoiceAt_ = 0;
  int doublingsLeft_ = 0;
  bool bankPressed_ = false;

  bool finished_ = false;
  int slaps_ = 0;
  int banked_ = 0;
};

}  // namespace slap::app
