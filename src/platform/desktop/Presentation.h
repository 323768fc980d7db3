// What the window adds to a slap so that it lands with weight: a hit-stop, a shake scaled to the
// slap's power, a short punch-in on the struck face, slow motion on a PERFECT slap and on the
// knock-out, the damage number popping from the struck head, and coins flying to the coin
// counter when they are credited.
//
// It only watches the scene (the two health numbers, the rating labels, the coin counter) and
// never writes to it. Its own clock runs on the window's frames; the game's time is untouched.
// Hit-stop and slow motion hold the game back by whole steps: with a fixed step the game sees
// exactly the same sequence of steps as without them, only with frames in between in which
// nothing but the presentation moves, so a seeded run logs and dumps the same either way.
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "core/Ui.h"
#include "core/ViewCamera.h"
#include "platform/desktop/Overlay.h"

namespace slap {
class Engine;
class SceneObject;
}  // namespace slap

namespace slap::desktop {

class Presentation {
 public:
  explicit Presentation(bool enabled) : enabled_(enabled) {}
  bool enabled() const { return enabled_; }

  // How much of a frame's time the game gets: 0 in a hit-stop, a fraction in slow motion.
  double GameRate() const;
  // Decides whether the game steps this frame. With a fixed step the game always steps by
  // exactly `fixedStep`, only less often; otherwise it gets the frame's time times the rate.
  // Returns the game time to step (0: no step this frame).
  double GameStep(double frameSeconds, double fixedStep);

  // After the frame's game step: notices slaps landing and coins credited, and ages the effects
  // by `seconds` of the window's time.
  void Update(Engine& engine, double seconds);

  const CameraNudge& camera() const { return camera_; }
  // Seconds of window time since `fighter` was last struck; large when it never was.
  float SinceStruck(const SceneObject& fighter) const;
  // A slap landed this frame: its strength 0..1 for the sound's extra layers (negative: none).
  float impactThisFrame() const { return impactNow_; }
  bool perfectThisFrame() const { return perfectNow_; }

  // The camera the scene was drawn with, to place the damage numbers over the heads.
  void SetView(const Mat4& viewProjection) { viewProjection_ = viewProjection; }
  // Damage numbers and flying coins, over the interface.
  void Describe(OverlayItems& items) const;

 private:
  struct Watched {
    Ref<UiText> text;
    int value = 0;
  };
  struct Popup {
    Vec3 world;  // where it starts, above the struck head
    int damage = 0;
    bool perfect = false, knockout = false;
    float age = 0;
  };
  struct Coin {
    Vec2 from, to;
    float delay = 0, age = 0;
  };

  void Watch(Engine& engine, const char* healthBlock, Watched& w, bool enemy);
  void Struck(Engine& engine, bool enemy, int damage, bool knockout);
  void WatchCoins(Engine& engine);
  void Fly(Vec2 from, Vec2 to, int count, float spacing);
  Vec2 ToCanvas(Vec3 world) const;

  bool enabled_;
  double rateHold_ = 0;  // window seconds of hit-stop left
  double slowLeft_ = 0;  // window seconds of slow motion left
  double debt_ = 0;      // game time owed by the slowed clock, for fixed steps
  double clock_ = 0;     // window seconds since start
  float shake_ = 0;      // current strength, decays
  float punch_ = 0, punchTarget_ = 0, punchHold_ = 0;
  CameraNudge camera_;
  float impactNow_ = -1;
  bool perfectNow_ = false;

  Watched playerHealth_, enemyHealth_, coinText_, winReward_, loseReward_;
  Ref<SceneObject> struckPlayer_, struckEnemy_;
  double struckPlayerAt_ = -1e9, struckEnemyAt_ = -1e9;
  Mat4 viewProjection_{1};
  std::vector<Popup> popups_;
  std::vector<Coin> coins_;
  Vec2 coinCounter_{90, 82};
};

}  // namespace slap::desktop
