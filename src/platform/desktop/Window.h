// The game in a real window: an SDL2 window with an OpenGL 3.3 context, running the engine on
// real time and drawing, playing and reading input every frame until the window closes.
#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace slap {

class Engine;
class InputBackend;
class Overlay;

struct WindowOptions {
  int width = 0;  // window size in points; 0 = 540 x 960, shrunk to fit the display
  int height = 0;
  bool fullscreen = false;
  bool vsync = true;  // off for screenshots and measurements
  int msaa = -1;      // samples per pixel; 0 = none, -1 = 4 on graphics hardware, none in software
  std::string screenshotPath;  // PNG of the frame after `frames` frames (or at quit)
  long frames = 0;             // stop after this many frames; 0 = until the window closes
  double fixedStep = 0;        // > 0: every frame advances the game by exactly this (seconds)
  bool muted = false;
  bool stats = false;  // log the time to the first frame and, at the end, the frame statistics
  // Hit-stop, shake, punch-in, slow motion, damage numbers and flying coins. They hold the game
  // back by whole steps and never change what it does.
  bool effects = true;
  // Share of the canvas's pixels (per side) the 3D scene is drawn at; 0: chosen as it goes, full
  // size unless a software rasteriser runs late.
  float renderScale = 0;
  // When set, the pointer comes from this script instead of the mouse (tests, demos).
  InputBackend* script = nullptr;
  // When set, the window closes after the frame in which this turns true (a script's quit).
  std::function<bool()> finished;
  // Drawn over the game (simulated adverts); takes the mouse while it covers the game.
  Overlay* overlay = nullptr;
};

// Exit status when there is no display to open a window on (the caller may fall back to a
// headless run).
inline constexpr int kExitNoDisplay = 3;

// Connects to the display. 0, or kExitNoDisplay after saying so (and suggesting --headless) in
// one line on stderr. Cheap to call again; RunWindow calls it itself.
int OpenDisplay();

// Runs the engine's current scene in a window until it closes or `frames` have run. Returns the
// process exit status: 0, kExitNoDisplay, or 1 for any other failure (said in the log).
int RunWindow(Engine& engine, const WindowOptions& options);

// The window's command-line flags (--width, --height, --fullscreen, --screenshot, --no-vsync,
// --msaa, --fixed-step, --mute, --stats, --no-effects, --render-scale). --frames stays with the
// caller, which shares it.
void AddWindowFlags(CLI::App& app, WindowOptions& options);

}  // namespace slap
