// The game in a browser page: a WebGL2 canvas filling the page, the engine stepped on
// requestAnimationFrame, drawn by the same renderer as the desktop window, with the page's
// pointer, touch, keys and sound. There are no threads: everything happens in the frame callback.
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

struct PageOptions {
  long frames = 0;       // stop after this many frames; 0 = while the page is open
  double fixedStep = 0;  // > 0: every frame advances the game by exactly this (seconds)
  bool muted = false;
  int msaa = -1;       // samples per pixel; 0 = none, -1 = 4 on graphics hardware, none in software
  bool stats = false;  // log the frame rate now and then, and at the end
  InputBackend* script = nullptr;  // the pointer comes from this script instead of the player
  std::function<bool()> finished;  // the run ends after the frame in which this turns true
  Overlay* overlay = nullptr;      // drawn over the game (simulated adverts)
  // Called once, after the last frame, before the page is told the run is over.
  std::function<int()> onEnd;
};

// Sets the page up and starts its frame loop; returns at once (the browser calls the frames).
// False, with the reason in the log, when there is no WebGL2.
bool StartPage(Engine& engine, const PageOptions& options);

// The browser's own view of being online (a page cannot look at network interfaces).
bool BrowserOnline();

// Opens an address in a new tab of the browser.
bool OpenInNewTab(const std::string& url);

// The page's command-line flags (--fixed-step, --mute, --msaa, --stats); the page turns its
// address's query into these.
void AddPageFlags(CLI::App& app, PageOptions& options);

}  // namespace slap
