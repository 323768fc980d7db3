#include "app/Autoplay.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <string_view>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/GameController.h"
#include "duel/Numbers.h"
#include "duel/PlayerManager.h"
#include "duel/Turn.h"
#include "flow/SplashManager.h"
#include "platform/adsim/AdSim.h"

namespace slap::app {

namespace {

// The meter moves 4 units a physics step (0.02 s): about 3.3 units per 1/60 s frame.
constexpr float kMeterPerFrame = 4.0f * (1.0f / 60.0f) / 0.02f;
// Give up waiting for the reward count after this long.
constexpr double kResultPatience = 3.0;
// How long a purchase may take to show in the save before the bot counts it refused.
constexpr double kBoosterPatience = 0.5;
// After pressing a rewarded offer: if no advert comes up in this time, none will.
constexpr double kOfferPatience = 0.5;
// Waiting for a late reward after an advert.
constexpr double kSettleSeconds = 1.0;

const UiText* TextOf(Engine& engine, std::string_view name) {
  const SceneObject* o = engine.Find(name);
  return o ? o->GetComponent<UiText>() : nullptr;
}

bool TakesPresses(const SceneObject* o) {
  const UiButton* b = o ? o->GetComponent<UiButton>() : nullptr;
  return b && b->acceptsPointer();
}

}  // namespace

// Counts the killing slaps: each writes a new reward into TempCoin in the frame it is logged.
struct AutoplayBot::KillCounter : LogSink {
  std::atomic<uint64_t> kills{0};
  void Write(LogLevel, std::string_view line) override {
    if (line == "PlayerWin" || line == "EnemyWin") kills.fetch_add(1);
  }
};

AutoplayBot::AutoplayBot(Engine& engine, uint64_t seed, int matches, AutoplayPolicy policy)
    : engine_(engine),
      random_(seed ^ 0x5a17b07ULL),
      matches_(matches),
      policy_(policy),
      kills_(std::make_shared<KillCounter>()) {
  engine_.log().AddSink(kills_);
  lastTemp_ = engine_.prefs().GetInt(keys::TempCoin);
}

AutoplayBot::~AutoplayBot() {
  engine_.log().RemoveSink(kills_);
}

long AutoplayBot::ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void AutoplayBot::Log(const std::string& line) {
  engine_.log().Info(line);
}

void AutoplayBot::Account() {
  const int32_t temp = engine_.prefs().GetInt(keys::TempCoin);
  const uint64_t kills = kills_->kills.load();
  if (kills != lastKills_) {
    // A duel ended since the last look: TempCoin holds that result's new reward.
    lastKills_ = kills;
    lastTemp_ = temp;
    return;
  }
  if (temp == lastTemp_) return;
  if (temp == SaturatingAdd(lastTemp_, lastTemp_)) {
    Log("Autoplay doubling credited " + std::to_string(temp));
  } else {
    Log("Autoplay unexplained TempCoin " + std::to_string(lastTemp_) + " -> " +
        std::to_string(temp));
  }
  lastTemp_ = temp;
}

void AutoplayBot::Poll(double now, InputFrame& out) {
  out = InputFrame{};
  out.pointerPosition = position_;
  Account();
  Act(now, out);
  out.pointerHeld = held_;
}

void AutoplayBot::Act(double now, InputFrame& out) {
  if (releaseNext_) {
    releaseNext_ = false;
    held_ = false;
    out.pointerUp = true;
    out.pointerPosition = tapAt_;
    if (release_ == Release::Bank && !TakesPresses(tapped_.get())) {
      // A report handled at the start of this frame took the panel away under the finger (a
      // reward slap granted late): nothing is banked, and the duel goes on.
      bankPressed_ = false;
    } else if (release_ == Release::Bank) {
      // The continue control takes the release in this frame and banks TempCoin as it is now.
      Log("Autoplay banked " + std::to_string(engine_.prefs().GetInt(keys::TempCoin)));
      ++banked_;
      if (banked_ % 20 == 0 || banked_ == matches_) {
        Log("Autoplay memory match " + std::to_string(banked_) + " objects " +
            std::to_string(engine_.liveObjectCount()) + " VmRSS " +
            std::to_string(ResidentKilobytes()) + " kB");
      }
      if (banked_ >= matches_) finished_ = true;
    }
    release_ = Release::None;
    return;
  }
  if (finished_) {
    ReleaseHeld(out);
    return;
  }

  // Nothing can be pressed under a full-screen advert; after one, a moment for a late reward.
  if (adsim::AdSim::Of(engine_).advertsShowing() > 0) {
    advertWasUp_ = true;
    ReleaseHeld(out);
    return;
  }
  if (advertWasUp_) {
    advertWasUp_ = false;
    advertGoneAt_ = now;
    settleFor_ = random_.Value() < 0.25f ? 0.0 : kSettleSeconds;
  }
  if (now - advertGoneAt_ < settleFor_) return;

  // Type lookups are an index; name lookups scan every object, so they wait until needed.
  if (const SplashManager* splash = engine_.FindObjectOfType<SplashManager>()) {
    Consent(now, *splash, out);
    return;
  }
  GameController* gc = engine_.FindObjectOfType<GameController>();
  if (!gc) return;
  if (gc != match_.get()) NewMatch(now, *gc);
  if (ResultShown(now, *gc, out)) return;
  if (BeforeStart(now, *gc, out)) return;
  Aim(now, *gc, out);
}

void AutoplayBot::ReleaseHeld(InputFrame& out) {
  if (!held_) return;
  held_ = false;
  out.pointerUp = true;
}

void AutoplayBot::Tap(const SceneObject& target, Release release, InputFrame& out) {
  const UiRect* rect = target.GetComponent<UiRect>();
  if (!rect) return;
  // Down on it now, up on it in the next frame: a click.
  tapAt_ = rect->canvasRect().center();
  tapped_ = Ref<SceneObject>(const_cast<SceneObject*>(&target));
  out.pointerPosition = tapAt_;
  out.pointerDown = true;
  held_ = true;
  releaseNext_ = true;
  release_ = release;
}

void AutoplayBot::Consent(double now, const SplashManager& splash, InputFrame& out) {
  // Without the panel the splash moves on by itself.
  if (!splash.PanelPolicy || !splash.PanelPolicy->activeInHierarchy()) return;
  if (consentAt_ < 0) consentAt_ = now + random_.Range(0.5f, 1.2f);
  if (now < consentAt_) return;
  const SceneObject* accept = engine_.Find("BtnAccept");
  if (!accept) return;
  Tap(*accept, Release::None, out);
}

void AutoplayBot::NewMatch(double now, GameController& match) {
  match_ = &match;
  startAt_ = now + random_.Range(0.4f, 1.0f);
  started_ = false;
  boosterDone_ = false;
  boosterKey_ = nullptr;
  slapRewardsLeft_ = 2;
  aiming_ = false;
  panel_.reset();
  bankPressed_ = false;
}

bool AutoplayBot::BeforeStart(double now, GameController& gc, InputFrame& out) {
  if (started_) return false;
  const SceneObject* start = gc.BtnTabToPlay.get();
  if (!start || now < startAt_) return true;
  Prefs& prefs = engine_.prefs();
  if (!boosterDone_) {
    if (boosterKey_) {
      if (prefs.GetInt(boosterKey_) != boosterCountBefore_) {
        Log("Autoplay booster price " + std::to_string(boosterPrice_));
        boosterKey_ = nullptr;
        boosterDone_ = true;
      } else if (now - boosterAt_ > kBoosterPatience) {
        boosterKey_ = nullptr;
        boosterDone_ = true;
      }
      return true;
    }
    boosterDone_ = true;
    const bool health =
        prefs.GetInt(keys::HealthBoosterCounter) <= prefs.GetInt(keys::SlapBoosterCounter);
    const char* button = health ? "BtnHealthBooster" : "BtnPowerBooster";
    const SceneObject* b = engine_.Find(button);
    const UiText* priceText = TextOf(engine_, std::string(button) + "Price");
    const int32_t price = priceText ? ParseDecimal(priceText->text).value_or(-1) : -1;
    if (policy_.boosters && TakesPresses(b) && price >= 0 && prefs.GetInt(keys::Coin) >= price) {
      boosterDone_ = false;
      boosterKey_ = health ? keys::HealthBoosterCounter : keys::SlapBoosterCounter;
      boosterCountBefore_ = prefs.GetInt(boosterKey_);
      boosterPrice_ = price;
      boosterAt_ = now;
      Tap(*b, Release::None, out);
      return true;
    }
  }
  Tap(*start, Release::None, out);
  started_ = true;
  return true;
}

void AutoplayBot::Aim(double now, GameController& gc, InputFrame& out) {
  const auto* player = engine_.FindObjectOfType<PlayerManager>();
  const bool canSlap = player && player->PlayerReady && player->SliderFlag &&
                       turn::GateOpen(engine_.prefs()) && gc.PowerSlider &&
                       gc.PowerSlider->activeInHierarchy();
  if (!canSlap) {
    aiming_ = false;
    return;
  }
  if (!aiming_) {
    // A new turn: pick where to let go, the peak give or take a human error.
    aiming_ = true;
    aimingSince_ = now;
    const float error = (random_.Value() + random_.Value() - 1.0f) * 36.0f;
    target_ = std::clamp(100.0f + error, 0.0f, 200.0f);
  }
  if (!held_) {
    if (now - aimingSince_ < 0.4) return;  // a moment to look at the meter
    out.pointerDown = true;
    held_ = true;
    return;
  }
  const float value = gc.PowerSlider->Require<UiSlider>().value();
  const bool rising = engine_.prefs().GetInt(keys::Slider) == 1;
  // Where the meter will stand when the release is read, in the next frame.
  const float next = value + (rising ? kMeterPerFrame : -kMeterPerFrame);
  const bool reached = rising ? next >= target_ && value < target_ + kMeterPerFrame
                              : next <= target_ && value > target_ - kMeterPerFrame;
  if (reached) {
    out.pointerUp = true;
    held_ = false;
    aiming_ = false;
    ++slaps_;
  }
}

bool AutoplayBot::ResultShown(double now, GameController& gc, InputFrame& out) {
  const auto shown = [](const Ref<SceneObject>& p) { return p && p->activeInHierarchy(); };
  const bool win = shown(gc.PanelWin);
  SceneObject* panel = win ? gc.PanelWin.get() : shown(gc.PanelLose) ? gc.PanelLose.get() : nullptr;
  if (!panel) {
    panel_.reset();
    return false;
  }
  if (held_) {
    ReleaseHeld(out);
    return true;
  }
  if (panel != panel_.get()) {
    // A panel just opened: the choices for it.
    panel_ = panel;
    resultSince_ = now;
    nextChoiceAt_ = 0;
    const float draw = random_.Value();
    doublingsLeft_ = draw < 0.4f ? 0 : draw < 0.8f ? 1 : 2;
    wantSlap_ = random_.Value() < 0.5f;
  }
  if (bankPressed_) return true;  // the next match is on its way
  // Once the reward shown has counted up to what the match banked.
  const std::string wanted = std::to_string(engine_.prefs().GetInt(keys::TempCoin));
  const Ref<SceneObject>& rewardText = win ? gc.WinReward : gc.LoseReward;
  const UiText* text = rewardText ? rewardText->GetComponent<UiText>() : nullptr;
  if (!(text && text->text == wanted) && now - resultSince_ <= kResultPatience) return true;
  if (matches_ == 0) {
    finished_ = true;
    return true;
  }
  if (now < nextChoiceAt_) return true;
  if (win) {
    const SceneObject* x2 = engine_.Find("BtnCoinX2");
    if (policy_.doublings && doublingsLeft_ > 0 && TakesPresses(x2)) {
      --doublingsLeft_;
      Log("Autoplay offer CoinX2");
      Tap(*x2, Release::None, out);
      nextChoiceAt_ = now + kOfferPatience;
      return true;
    }
  } else {
    const SceneObject* slap = engine_.Find("BtnSlapReward");
    if (policy_.rewardSlaps && wantSlap_ && slapRewardsLeft_ > 0 && TakesPresses(slap)) {
      wantSlap_ = false;
      --slapRewardsLeft_;
      Log("Autoplay offer GetOnSlapReward");
      Tap(*slap, Release::None, out);
      nextChoiceAt_ = now + kOfferPatience;
      return true;
    }
  }
  const SceneObject* next = engine_.Find(win ? "BtnWinNoThanks" : "BtnLoseNoThanks");
  if (!TakesPresses(next)) return true;
  Tap(*next, Release::Bank, out);
  bankPressed_ = true;
  return true;
}

}  // namespace slap::app
