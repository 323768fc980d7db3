// Drives the real "Main" scene on the shared headless engine (support/HeadlessFixture.h), with the
// simulated ad networks wired in. Preferences live in memory only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Media.h"
#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "core/Ui.h"
#include "duel/EnemyController.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"
#include "support/HeadlessFixture.h"

namespace slap::testing {

class DuelFixture : public HeadlessTest {
 protected:
  explicit DuelFixture(uint64_t seed = 7) : HeadlessTest(seed) {
    adsim::AdSim::Install(engine);
    RegisterScenes(engine);
  }

  // Builds "Main" on a save holding `prefs` (nothing else is set).
  void Load(const std::map<std::string, int32_t>& prefs = {}) {
    for (const auto& [k, v] : prefs) engine.prefs().SetInt(k, v);
    engine.LoadSceneNow("Main");
  }

  double now() const { return engine.time().unscaledTime; }
  // Press and release in the next frame at p.
  void TapNow(Vec2 p = {540, 960}) {
    input.Down(now(), p);
    input.Up(now(), p);
  }
  // A click on the named UI object: down in the next frame, up in the one after.
  void Click(const std::string& name) {
    SceneObject* o = engine.Find(name);
    ASSERT_NE(o, nullptr) << name;
    input.Tap(now(), o->Require<UiRect>().canvasRect().center());
    Frames(2);
  }

  GameController& gc() { return engine.RequireObjectOfType<GameController>(); }
  PlayerManager& player() { return engine.RequireObjectOfType<PlayerManager>(); }
  EnemyController& enemy() { return engine.RequireObjectOfType<EnemyController>(); }
  Animator& playerAnim() { return player().object().Require<Animator>(); }
  Animator& enemyAnim() { return enemy().object().Require<Animator>(); }
  UiSlider& slider() { return gc().PowerSlider->Require<UiSlider>(); }
  SceneObject& Obj(const std::string& name) {
    for (const auto& o : engine.objects()) {
      if (o->name() == name && !o->destroyPending()) return *o;
    }
    ADD_FAILURE() << "no object " << name;
    return *engine.objects().front();
  }
  std::string Text(const std::string& name) { return Obj(name).Require<UiText>().text; }
  std::string HealthText(Ref<SceneObject>& block) {
    return block->transform().GetChild(0).Require<UiText>().text;
  }
  float HealthFill(Ref<SceneObject>& block) {
    return block->transform().GetChild(1).transform().GetChild(0).Require<UiImage>().fillAmount();
  }
  int32_t Pref(const char* key) { return engine.prefs().GetInt(key); }

  // From a fresh load: the start button pressed at once, then on until the opponent has taken
  // its first hand-over (3 s after activation), with the player aiming and the gate open.
  void StartDuel(const std::map<std::string, int32_t>& prefs = {}) {
    Load(prefs);
    Frames(1);
    Click("BtnTabToPlay");
    Run(3.1);
    ASSERT_TRUE(player().PlayerReady);
    ASSERT_EQ(Pref(keys::TapToSlap), 1);
  }
  // Releases with the meter standing at `value`: the meter is stopped first so that it is read
  // exactly there, then press and release come in the same frame.
  void ReleaseAt(float value) {
    player().SliderFlag = false;
    slider().SetValue(value);
    TapNow();
    Frames(1);
  }
  // Lets the player slap with the meter at `value` and runs until the hand lands; returns the
  // frames it took.
  int PlayerSlapLands(float value) {
    ReleaseAt(value);
    return FramesUntilLog("Power Bar ", 3);
  }
  // Runs until the opponent's hand lands; returns its power.
  int OpponentSlapLands() {
    if (FramesUntilLog("Enemy power -", 8) < 0) return -1;
    return std::stoi(LinesStarting("Enemy power -").back().substr(13));
  }
};

inline bool Near(float a, float b, float eps = 1e-3f) {
  return std::fabs(a - b) <= eps;
}

inline bool SameAngles(Vec3 a, Vec3 b, float eps = 0.05f) {
  return std::fabs(DeltaAngle(a.x, b.x)) <= eps && std::fabs(DeltaAngle(a.y, b.y)) <= eps &&
         std::fabs(DeltaAngle(a.z, b.z)) <= eps;
}

}  // namespace slap::testing
