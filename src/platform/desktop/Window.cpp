#include "platform/desktop/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Engine.h"
#include "core/Media.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/Letterbox.h"
#include "platform/desktop/Multisample.h"
#include "platform/desktop/Overlay.h"
#include "platform/desktop/Presentation.h"
#include "platform/desktop/RasterThreads.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SceneTarget.h"
#include "platform/desktop/Sound.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/desktop/WindowInput.h"

namespace slap {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program loads, as close to process start as we get without asking the OS.
const Clock::time_point kProgramLoaded = Clock::now();

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// A stall (a breakpoint, a dragged window) must not teleport the duel forward.
constexpr double kMaxFrameDelta = 0.1;

double MillisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The statistics of a run leave out its first frames: the shaders compile, the fonts and the
// sound are made, the first scene settles.
constexpr long kStartupFrames = 30;

// Heap allocations made on the frame loop's thread, when the program runs with the allocation
// counter preloaded (bench/preload/CountAllocations.cpp); the game itself counts nothing.
class AllocationCount {
 public:
  AllocationCount() {
    read_ = reinterpret_cast<Reader>(dlsym(RTLD_DEFAULT, "slapduel_thread_allocations"));
    if (read_) read_(&lastNew_, &lastMalloc_);
  }
  bool available() const { return read_ != nullptr; }
  // What the frame that just ended allocated; counted once past start-up.
  void FrameEnded(bool counted, long frame) {
    uint64_t byNew = 0, byMalloc = 0;
    read_(&byNew, &byMalloc);
    const uint64_t newNow = byNew - lastNew_, mallocNow = byMalloc - lastMalloc_;
    lastNew_ = byNew;
    lastMalloc_ = byMalloc;
    if (!counted) return;
    news_ += newNow;
    mallocs_ += mallocNow;
    if (newNow > 0) ++framesWithNew_;
    if (newNow > mostNew_) {
      mostNew_ = newNow;
      mostNewAt_ = frame;
    }
  }
  std::string Describe(uint64_t frames) const {
    char line[240];
    std::snprintf(line, sizeof line,
                  "Window: heap allocations on the frame loop after start-up: %llu by new in %llu "
                  "of %llu frames (%.3f a frame, at most %llu in frame %ld), %llu by malloc "
                  "(%.3f a frame)",
                  static_cast<unsigned long long>(news_),
                  static_cast<unsigned long long>(framesWithNew_),
                  static_cast<unsigned long long>(frames),
                  frames ? static_cast<double>(news_) / static_cast<double>(frames) : 0.0,
                  static_cast<unsigned long long>(mostNew_), mostNewAt_,
                  static_cast<unsigned long long>(mallocs_),
                  frames ? static_cast<double>(mallocs_) / static_cast<double>(frames) : 0.0);
    return line;
  }

 private:
  using Reader = void (*)(uint64_t*, uint64_t*);
  Reader read_ = nullptr;
  uint64_t lastNew_ = 0, lastMalloc_ = 0;
  uint64_t news_ = 0, mallocs_ = 0, framesWithNew_ = 0, mostNew_ = 0;
  long mostNewAt_ = 0;
};

// Owns SDL, the window and its GL context, and tears them down in the right order.
class Session {
 public:
  ~Session() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

bool CreateWindowAndContext(Session& s, int width, int height, bool fullscreen, bool depth,
                            std::string& error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow("slapduel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
  if (!s.window) {
    error = SDL_GetError();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    error = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  return true;
}

// 540 x 960 unless the display is smaller; then the largest 9:16 window that fits.
void DefaultSize(int& width, int& height) {
  width = kDefaultWidth;
  height = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const double fit =
      std::min({1.0, usable.w * 0.92 / kDefaultWidth, usable.h * 0.92 / kDefaultHeight});
  width = static_cast<int>(kDefaultWidth * fit);
  height = static_cast<int>(kDefaultHeight * fit);
}

bool SaveScreenshot(const std::string& path, int width, int height, Log& log) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom-up; PNG rows top-down. Alpha is dropped: the frame is opaque.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
    uint8_t* dst = &rgb[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    log.Error("Could not write the screenshot " + path);
    return false;
  }
  log.Info("Screenshot saved to " + path);
  return true;
}

}  // namespace

void AddWindowFlags(CLI::App& app, WindowOptions& o) {
  app.add_option("--width", o.width, "Window width in points (default 540, fitted to the display)")
      ->check(CLI::PositiveNumber);
  app.add_option("--height", o.height, "Window height in points (default 960)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--fullscreen", o.fullscreen, "Start full screen (F11 switches)");
  app.add_option("--screenshot", o.screenshotPath,
                 "Save a PNG of the frame after --frames frames (or at quit), then exit");
  app.add_flag_function(
      "--no-vsync", [&o](std::int64_t) { o.vsync = false; },
      "Draw as fast as possible instead of at the display's rate");
  app.add_option("--msaa", o.msaa,
                 "Multisample anti-aliasing samples (0 = off; default 4 on graphics hardware)")
      ->check(CLI::Range(0, 16));
  app.add_option("--fixed-step", o.fixedStep,
                 "Advance the game by exactly this many seconds per frame instead of real time")
      ->check(CLI::Range(0.0, 1.0));
  app.add_flag("--mute", o.muted, "Start with the sound off (M switches)");
  app.add_flag_function(
      "--no-effects", [&o](std::int64_t) { o.effects = false; },
      "No hit-stop, shake, slow motion, damage numbers or flying coins");
  app.add_option("--render-scale", o.renderScale,
                 "Draw the 3D scene at this fraction of the window (0 = automatic: full size "
                 "unless frames run late on a software renderer)")
      ->check(CLI::Range(0.0, 1.0));
  app.add_flag("--stats", o.stats,
               "Log the time to the first frame and, at the end, the frame rate, the median, "
               "99th-percentile and longest frame time over the frames after the first 30 (and "
               "the frame loop's heap allocations when the allocation counter is preloaded)");
}

int OpenDisplay() {
  // Without a Wayland session, probing for one only prints a confusing error of its own.
  if (!SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  }
  const bool initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  // With no display SDL may still fall back to an invisible offscreen surface; that only counts
  // as a window when it was asked for by name (SDL_VIDEODRIVER=offscreen renders without X).
  const char* driver = initialised ? SDL_GetCurrentVideoDriver() : nullptr;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                 std::strcmp(driver, "evdev") == 0);
  if (initialised && !(invisible && !(requested && *requested))) return 0;
  std::fprintf(stderr,
               "slapduel: no display to open a window on (%s); run with --headless to play "
               "without one\n",
               initialised ? "only an offscreen video driver is available" : SDL_GetError());
  SDL_Quit();
  return kExitNoDisplay;
}

int RunWindow(Engine& engine, const WindowOptions& options) {
  Log& log = engine.log();
  // The font is rasterised on a second core while the display, the window and the GL context
  // (the longest part of start-up: the driver loads its shader compiler) are made on this one.
  desktop::UiRenderer ui;
  std::string fontError;
  bool fontReady = false;
  std::jthread preparing([&] { fontReady = ui.Prepare(fontError); });
  if (const int status = OpenDisplay(); status != 0) return status;
  Session session;
  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) {
    DefaultSize(width, height);
    if (options.width > 0) width = options.width;
    if (options.height > 0) height = options.height;
  }
  std::string error;
  // A window with a depth buffer takes the full-size 3D straight in. One without has it drawn
  // into a target and copied (SceneTarget.h), which costs a pass, but lets a software
  // rasteriser stretch a smaller 3D onto it on its fast path, at about half the cost. That pays
  // where frames are bound to run late: with no core to spare for the frame loop.
  const bool windowDepth = desktop::RasterThreads::CoresAllowed() > 2;
  if (!CreateWindowAndContext(session, width, height, options.fullscreen, windowDepth, error)) {
    log.Error("Could not open an OpenGL 3.3 window: " + error);
    return 1;
  }
  if (epoxy_gl_version() < 33) {
    log.Error("OpenGL 3.3 is needed; this driver offers " +
              std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10));
    return 1;
  }
  // Someone sits at this window to read the page a link opens: addresses go to the browser
  // (xdg-open, no shell). Headless runs and tests only record them.
  engine.device().SetLaunchesBrowser(true);
  const bool vsync = options.vsync && options.screenshotPath.empty();
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  log.Info(std::string("Window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
           " on " + renderer);
  const bool software = desktop::Multisample::IsSoftware(renderer);
  // What the window really got (a driver may add a depth buffer that was not asked for).
  GLint depthType = GL_NONE, depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  if (depthType != GL_NONE) {
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  }
  const bool windowHasDepth = depthBits > 0;
  desktop::Multisample multisample(desktop::Multisample::Choose(options.msaa, renderer));

  // On a software rasteriser the 3D scene shrinks when frames run late: to stay within the
  // display's frame with vsync, and within 120 frames a second without.
  desktop::SceneTarget target(software ? (vsync ? 0.8 / 60 : 1.0 / 120) : 0);
  if (options.renderScale > 0) target.Fix(options.renderScale);
  desktop::SceneRenderer scene;
  preparing.join();
  if (!fontReady) {
    log.Error("Window: " + fontError);
    return 1;
  }
  if (!scene.Init(error) || !ui.Init(error)) {
    log.Error("Window: " + error);
    return 1;
  }
  glFrontFace(GL_CW);  // our meshes wind counter-clockwise about outward normals; see Meshes.h
  ui.Warm();
  desktop::RasterThreads rasterThreads;
  if (software) {
    const int spread = rasterThreads.Spread();
    if (options.stats) {
      log.Info("Window: " + std::to_string(spread) + " rasteriser threads, one to a core; " +
               (windowHasDepth ? "the 3D at full size straight into the window"
                               : "the 3D through a target of its own"));
    }
  }
  // With a core of its own this thread can go on with the next draws while the workers draw
  // the last ones, when it hands them over early; on fewer cores that only adds to their work.
  const bool overlap = rasterThreads.callerHasCore();
  scene.SetArenaFirst(overlap);

  desktop::Sound sound;
  sound.Start(engine, options.muted);

  desktop::WindowInput input;
  input.SetScript(options.script);
  input.SetOverlay(options.overlay);
  OverlayItems overlayItems;
  desktop::Presentation presentation(options.effects);
  Ref<SoundSwitch> soundSwitch;
  bool switchOn = true;
  engine.SetInputBackend(&input);

  int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
  bool fullscreen = options.fullscreen;
  // Set after the first frame is on screen (see drawFrame).
  bool warm = false;
  // Whether the last frame drew the 3D: one that did not (under a full-screen advert) says
  // nothing of what the 3D costs, and must not make the 3D scale step up for when it is back.
  bool drewScene = false;
  auto drawFrame = [&] {
    drewScene = false;
    multisample.Begin(drawW, drawH);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawW, drawH);
    // The 9:16 canvas sits in the middle; bars fill the rest.
    const desktop::Letterbox box =
        desktop::Letterbox::Fit(static_cast<float>(drawW), static_cast<float>(drawH));
    const int vx = static_cast<int>(std::lround(box.x));
    const int vw = static_cast<int>(std::lround(box.w));
    const int vh = static_cast<int>(std::lround(box.h));
    const int vy = drawH - static_cast<int>(std::lround(box.y)) - vh;
    // The scene clears the canvas itself (colour and depth), and the interface uses no depth:
    // only bars need a clear of their own. A software rasteriser pays for every clear in full.
    if (vw < drawW || vh < drawH) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (vw > 0 && vh > 0) {
      glViewport(vx, vy, vw, vh);
      glEnable(GL_SCISSOR_TEST);
      glScissor(vx, vy, vw, vh);
      const std::vector<OverlayItem>& items = overlayItems.Finish();
      // The full-size 3D goes straight into a frame with a depth buffer: the multisampled one,
      // or the window when it has one.
      const GLuint frameBuffer = multisample.framebuffer();
      const bool direct = frameBuffer != 0 || windowHasDepth;
      if (warm && target.automatic()) {
        // Once, in the second frame, the 3D also at the smallest scale, with every program and
        // state (below), and stretched, so that the code for these is built now rather than
        // when frames first run late; the frame itself covers it.
        int sw = vw, sh = vh;
        target.BeginAt(desktop::SceneScale::kSteps[desktop::SceneScale::kStepCount - 1], vw, vh,
                       frameBuffer, direct, sw, sh);
        scene.Draw(engine, sw, sh, presentation);
        scene.Warm();
        target.EndScene(frameBuffer, vx, vy, vw, vh);
      }
      // A full-screen advert hides the game: its 3D is not drawn at all then (the interface
      // renderer leaves out the game's widgets likewise).
      drewScene = CoveringItem(items) < 0;
      if (drewScene) {
        int sw = vw, sh = vh;
        target.Begin(vw, vh, frameBuffer, direct, sw, sh);
        if (warm) {
          // Once, in the second frame (not the first, which a player waits for): every program
          // and state drawn once into the target, the interface's before the scene clears it,
          // so the rasteriser builds its code for them now, not mid-match when an effect or a
          // widget first shows. What they draw is covered by the frame itself.
          if (target.holdsFrame()) ui.Warm();
          scene.Draw(engine, sw, sh, presentation);
          scene.Warm();
          warm = false;
        } else {
          scene.Draw(engine, sw, sh, presentation);
        }
        target.EndScene(frameBuffer, vx, vy, vw, vh);
        // The rasteriser starts on the 3D now, on its worker threads, while this one goes on to
        // the interface; otherwise the whole frame waits for the swap.
        if (overlap) glFlush();
      }
      // Into the target at full size (it is copied onto the frame with the 3D), else straight
      // into the frame.
      if (target.holdsFrame()) {
        glViewport(0, 0, vw, vh);
        glScissor(0, 0, vw, vh);
      } else {
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
      }
      glEnable(GL_SCISSOR_TEST);
      presentation.SetView(scene.camera().viewProjection);
      ui.Draw(engine, items);
      glDisable(GL_SCISSOR_TEST);
      target.EndFrame(frameBuffer, vx, vy, vw, vh);
    }
    multisample.End(drawW, drawH);
  };

  const Clock::time_point loopStart = Clock::now();
  Clock::time_point last = loopStart, lastSwap = loopStart;
  // Frame times run from the end of one frame's swap to the end of the next; the statistics
  // leave out start-up (or, in a run too short for that, its first half).
  const long startup = options.frames > 0 && options.frames < 2 * kStartupFrames
                           ? std::max(1L, options.frames / 2)
                           : kStartupFrames;
  desktop::FrameStats frameStats;
  std::optional<AllocationCount> allocations;
  if (options.stats) allocations.emplace();
  if (allocations && !allocations->available()) allocations.reset();
  long frame = 0;
  bool running = true;
  bool screenshotTaken = false;
  while (running) {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(session.window, &w, &h);
    SDL_GL_GetDrawableSize(session.window, &dw, &dh);
    if (w != windowW || h != windowH || dw != drawW || dh != drawH) {
      const bool first = windowW == 0;
      windowW = w;
      windowH = h;
      drawW = dw;
      drawH = dh;
      engine.device().SetOrientation(w > h ? ScreenOrientation::LandscapeLeft
                                           : ScreenOrientation::Portrait);
      if (!first) engine.NotifyScreenRectChanged();
    }
    const desktop::Letterbox pointBox =
        desktop::Letterbox::Fit(static_cast<float>(windowW), static_cast<float>(windowH));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_m) {
          sound.SetMuted(!sound.muted());
          log.Info(sound.muted() ? "Sound off" : "Sound on");
          if (SoundSwitch* sw = soundSwitch.get()) {
            sw->on = !sound.muted();
            switchOn = sw->on;
          }
        } else if (event.key.keysym.sym == SDLK_F11) {
          fullscreen = !fullscreen;
          SDL_SetWindowFullscreen(session.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
      }
      input.Handle(event, pointBox, static_cast<float>(windowW), static_cast<float>(windowH));
    }
    if (!running) break;
    // Nothing to see while minimised: do not spin a core drawing it.
    if (SDL_GetWindowFlags(session.window) & SDL_WINDOW_MINIMIZED) SDL_Delay(15);

    const Clock::time_point now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    // The window's own time drives the presentation; the game gets its share of it (none in a
    // hit-stop, a little in slow motion), always in whole fixed steps when there are any.
    const double frameTime =
        options.fixedStep > 0 ? options.fixedStep : std::min(real, kMaxFrameDelta);
    const double step = presentation.GameStep(frameTime, options.fixedStep);
    if (step > 0) engine.Step(step);
    // The pause panel's sound switch and the M key are one setting, which outlives the match
    // scene: a new scene's switch is set to what the window plays.
    {
      const auto& switches = engine.ObjectsOfType<SoundSwitch>();
      SoundSwitch* sw = switches.empty() ? nullptr : static_cast<SoundSwitch*>(switches.front());
      if (sw && soundSwitch.get() != sw) {
        soundSwitch = sw;
        if (sw->on == sound.muted()) sw->on = !sound.muted();
      } else if (sw && sw->on != switchOn) {
        sound.SetMuted(!sw->on);
        log.Info(sound.muted() ? "Sound off" : "Sound on");
      }
      if (sw) switchOn = sw->on;
    }
    sound.Sync(engine);
    presentation.Update(engine, frameTime);
    if (presentation.impactThisFrame() >= 0) {
      sound.Impact(presentation.impactThisFrame(), presentation.perfectThisFrame());
    }
    overlayItems.clear();
    presentation.Describe(overlayItems);
    if (options.overlay) options.overlay->Describe(overlayItems);
    const Clock::time_point drawStart = Clock::now();
    rasterThreads.KeepOffCaller();
    drawFrame();
    // What the 3D scale goes by. The first frame (its shaders built) and the warm-up after it
    // (every program drawn once) say nothing of what a frame costs, nor does one without 3D.
    const bool timed = software && drewScene && frame >= 2;
    if (software) {
      // A software rasteriser draws when it is flushed: finishing here times the drawing alone,
      // without the wait for the display. Without vsync the swap is no wait but a copy onto the
      // screen that every frame pays: then the frame is timed to the end of it (below).
      glFinish();
      if (vsync && timed)
        target.FrameTook(std::chrono::duration<double>(Clock::now() - drawStart).count());
    }
    ++frame;
    if (options.frames > 0 && frame >= options.frames) {
      if (!options.screenshotPath.empty()) {
        SaveScreenshot(options.screenshotPath, drawW, drawH, log);
        screenshotTaken = true;
      }
      running = false;
    }
    if (options.finished && options.finished()) running = false;
    SDL_GL_SwapWindow(session.window);
    const Clock::time_point swapped = Clock::now();
    if (!vsync && timed)
      target.FrameTook(std::chrono::duration<double>(swapped - drawStart).count());
    if (frame > startup) frameStats.Add(std::chrono::duration<double>(swapped - lastSwap).count());
    lastSwap = swapped;
    if (allocations) allocations->FrameEnded(frame > startup, frame);
    if (frame == 1) {
      warm = software;
      if (options.stats) {
        log.Info("Window: first frame " +
                 std::to_string(std::lround(MillisecondsSince(kProgramLoaded))) +
                 " ms after start");
      }
    }
  }
  if (!options.screenshotPath.empty() && !screenshotTaken) {
    drawFrame();
    SaveScreenshot(options.screenshotPath, drawW, drawH, log);
  }
  if (options.stats && frameStats.frames() > 0) {
    char line[300];
    std::snprintf(line, sizeof line,
                  "Window: %ld frames at %dx%d, %.1f frames per second over frames %ld to %ld, "
                  "frame time median %.2f ms, 99th percentile %.2f ms, longest frame %.1f ms "
                  "(frame %ld), 3D at %d%%",
                  frame, drawW, drawH, frameStats.framesPerSecond(), startup + 1, frame,
                  frameStats.Percentile(0.5) * 1000.0, frameStats.Percentile(0.99) * 1000.0,
                  frameStats.longest() * 1000.0,
                  startup + static_cast<long>(frameStats.longestAt()),
                  static_cast<int>(std::lround(target.scale() * 100)));
    log.Info(line);
    if (allocations) log.Info(allocations->Describe(frameStats.frames()));
  }
  engine.SetInputBackend(nullptr);
  sound.Close();
  return 0;
}

}  // namespace slap
