// Input scripts for headless runs: one action a line, "<seconds> <verb> [args]", seconds of
// unscaled time since the start, '#' starts a comment. Verbs: down X Y, up X Y, tap [X Y] (down,
// then up the next frame; the canvas centre by default), click NAME (a tap on the centre of the
// named active UI object at that moment), key R|space|escape, quit. Coordinates are canvas
// units, origin top-left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Input.h"
#include "core/Math.h"

namespace slap {
class Engine;
}

namespace slap::app {

struct ScriptAction {
  enum class Verb { Down, Up, Tap, Click, Key, Quit };
  double time = 0;
  Verb verb = Verb::Tap;
  Vec2 position{540, 960};
  std::string name;  // click
  Key key = Key::R;
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<ScriptAction> actions;  // in time order (lines with the same time keep theirs)
  std::optional<ScriptError> error;
  double lastTime() const { return actions.empty() ? 0 : actions.back().time; }
};

// Scripts say what happens in a run of at most a day of game time, in a file of at most this
// size: anything past these is refused rather than run for ages or read without end.
inline constexpr double kMaxScriptSeconds = 24 * 60 * 60;
inline constexpr size_t kMaxScriptBytes = 16 << 20;

// The whole script or the first line that is wrong.
Script ParseScript(std::string_view text);

// The text of the script file `path` into `text`; false with the reason in `error` when it is
// not a readable file of at most kMaxScriptBytes.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Plays a script into the engine's input, one frame at a time.
class ScriptPlayer : public InputBackend {
 public:
  ScriptPlayer(Engine& engine, std::vector<ScriptAction> actions);
  void Poll(double unscaledTime, InputFrame& out) override;
  // A quit action has been reached: the run ends after this frame.
  bool quitRequested() const { return quit_; }

 private:
  Engine& engine_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  ScriptedInput input_;
  bool quit_ = false;
};

}  // namespace slap::app
