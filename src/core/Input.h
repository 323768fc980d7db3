// What the player did this frame: the primary pointer (mouse button 0 or the first touch) and a few
// keys. A backend feeds it once per frame: a script when headless, the window otherwise.
// Pointer positions are in reference-canvas units (1080 x 1920, origin top-left).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/Math.h"

namespace slap {

enum class Key : uint8_t { R, Space, Escape, M, F11, Count };

struct InputFrame {
  bool pointerDown = false;  // went down this frame
  bool pointerUp = false;    // was released this frame
  bool pointerHeld = false;  // is down at the end of this frame
  Vec2 pointerPosition{540, 960};
  uint32_t keysPressed = 0;  // bit per Key, pressed this frame
};

class Input {
 public:
  bool GetPointerDown() const { return frame_.pointerDown; }
  bool GetPointerUp() const { return frame_.pointerUp; }
  bool GetPointerHeld() const { return frame_.pointerHeld; }
  Vec2 pointerPosition() const { return frame_.pointerPosition; }
  // Pointer movement since the last frame, in canvas units.
  Vec2 pointerDelta() const { return frame_.pointerPosition - previousPosition_; }
  bool GetKeyDown(Key k) const { return (frame_.keysPressed >> static_cast<int>(k)) & 1u; }

  void BeginFrame(const InputFrame& frame) {
    previousPosition_ = frame_.pointerPosition;
    frame_ = frame;
  }
  const InputFrame& frame() const { return frame_; }

 private:
  InputFrame frame_;
  Vec2 previousPosition_{540, 960};
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills in what happened up to `unscaledTime` (seconds since start).
  virtual void Poll(double unscaledTime, InputFrame& out) = 0;
};

// Plays back a list of timed actions; used headless and by tests.
class ScriptedInput : public InputBackend {
 public:
  enum class Kind { Down, Up, Key, Move };
  struct Event {
    double time = 0;
    Kind kind = Kind::Down;
    Vec2 position{540, 960};
    Key key = Key::R;
    bool nextFrame = false;  // fires in the frame after the previous event fired, not by time
  };

  void Add(const Event& e) { events_.push_back(e); }
  void Down(double t, Vec2 p) { Add({t, Kind::Down, p}); }
  void Up(double t, Vec2 p) { Add({t, Kind::Up, p}); }
  // Down at t, up in the following frame.
  void Tap(double t, Vec2 p) {
    Add({t, Kind::Down, p});
    Add({t, Kind::Up, p, Key::R, true});
  }
  void KeyPress(double t, Key k) { Add({t, Kind::Key, {}, k}); }
  bool Done() const { return events_.empty(); }

  void Poll(double unscaledTime, InputFrame& out) override;

 private:
  std::deque<Event> events_;
  bool held_ = false;
  Vec2 position_{540, 960};
};

}  // namespace slap
