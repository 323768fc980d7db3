// A bot that plays a match through the same input a player gives: it presses the start button,
// holds the pointer while the meter sweeps and lets go near the meter's peak (with a seeded human
// error), waits out the opponent's turns, and is done once a result panel is open and its reward
// has finished counting.
#pragma once

#include <cstdint>

#include "core/Input.h"
#include "core/Random.h"

namespace slap {
class Engine;
}

namespace slap::app {

class AutoplayBot : public InputBackend {
 public:
  AutoplayBot(Engine& engine, uint64_t seed);
  void Poll(double unscaledTime, InputFrame& out) override;
  bool finished() const { return finished_; }
  int slaps() const { return slaps_; }

 private:
  void Aim(double now, InputFrame& out);
  bool ResultShown(double now);

  Engine& engine_;
  Random random_;
  bool held_ = false;
  bool releaseNext_ = false;  // a tap's release, due the frame after its press
  Vec2 position_{540, 1100};  // over the fighters, where no button sits
  Vec2 tapAt_{540, 1100};
  double startAt_;  // when the bot reaches for the start button
  bool started_ = false;
  bool aiming_ = false;
  double aimingSince_ = 0;
  float target_ = 100;
  double resultSince_ = -1;
  bool finished_ = false;
  int slaps_ = 0;
};

}  // namespace slap::app
