#include "platform/web/Page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Prefs.h"
#include "platform/desktop/Letterbox.h"
#include "platform/desktop/Multisample.h"
#include "platform/desktop/Overlay.h"
#include "platform/desktop/Presentation.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/gl/Gl.h"
#include "platform/web/PageInput.h"
#include "platform/web/PageSound.h"

namespace slap {

namespace {

constexpr const char* kCanvas = "#canvas";
// A stall (a background tab, a debugger) must not teleport the duel forward.
constexpr double kMaxFrameDelta = 0.1;
// How often --stats reports the frame rate, in seconds of real time.
constexpr double kStatsEvery = 5.0;

// Hands the save folder to the browser's storage (IndexedDB); one sync at a time, and one more
// after it when something was saved meanwhile. The page tells when a sync has finished.
EM_JS(void, SyncSaveToBrowser, (double generation), {
  if (Module.slapduelSyncSave) Module.slapduelSyncSave(generation);
});
EM_JS(void, TellPageEnded, (int code), {
  if (Module.slapduelEnded) Module.slapduelEnded(code);
});
EM_JS(int, NavigatorOnline, (), { return navigator.onLine ? 1 : 0; });
// A new tab that cannot reach back into the game's page.
EM_JS(void, OpenTab, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });
// WebGL names itself "WebKit WebGL"; the driver underneath says whether it is software.
EM_JS(void, UnmaskedRenderer, (char* out, int size), {
  var info = GLctx.getExtension('WEBGL_debug_renderer_info');
  stringToUTF8(info ? String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "", out, size);
});

struct PageState {
  Engine* engine = nullptr;
  PageOptions options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<desktop::Multisample> multisample;
  // The window's presentation effects (hit-stop, shake, popups) are not on the page yet.
  desktop::Presentation presentation{false};
  desktop::SceneRenderer scene;
  desktop::UiRenderer ui;
  web::PageSound sound;
  web::PageInput input;
  OverlayItems overlayItems;
  int drawW = 0, drawH = 0;
  double cssW = 0, cssH = 0;
  double last = 0;
  long frame = 0;
  double statsFrom = 0;
  long statsFrames = 0;
  double runStart = 0;
  uint64_t syncedGeneration = 0;
  bool ended = false;
};

// The one page of this process; the browser calls back into it.
std::unique_ptr<PageState> gPage;

void SyncSave(PageState& page) {
  const uint64_t durable = page.engine->prefs().durableGeneration();
  if (durable == page.syncedGeneration) return;
  page.syncedGeneration = durable;
  SyncSaveToBrowser(static_cast<double>(durable));
}

// The canvas fills the page; its drawing buffer follows the page's size in device pixels.
void FollowPageSize(PageState& page) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int drawW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int drawH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  if (drawW == page.drawW && drawH == page.drawH && cssW == page.cssW && cssH == page.cssH) return;
  const bool first = page.drawW == 0;
  emscripten_set_canvas_element_size(kCanvas, drawW, drawH);
  page.drawW = drawW;
  page.drawH = drawH;
  page.cssW = cssW;
  page.cssH = cssH;
  page.input.SetPageSize(static_cast<float>(cssW), static_cast<float>(cssH));
  page.engine->device().SetOrientation(cssW > cssH ? ScreenOrientation::LandscapeLeft
                                                   : ScreenOrientation::Portrait);
  if (!first) page.engine->NotifyScreenRectChanged();
}

void Draw(PageState& page) {
  page.multisample->Begin(page.drawW, page.drawH);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, page.drawW, page.drawH);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The 9:16 canvas sits in the middle; bars fill the rest (none on a phone held upright).
  const desktop::Letterbox box =
      desktop::Letterbox::Fit(static_cast<float>(page.drawW), static_cast<float>(page.drawH));
  const int vx = static_cast<int>(std::lround(box.x));
  const int vw = static_cast<int>(std::lround(box.w));
  const int vh = static_cast<int>(std::lround(box.h));
  const int vy = page.drawH - static_cast<int>(std::lround(box.y)) - vh;
  if (vw > 0 && vh > 0) {
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    page.scene.Draw(*page.engine, vw, vh, page.presentation);
    page.ui.Draw(*page.engine, page.overlayItems.Finish());
    glDisable(GL_SCISSOR_TEST);
  }
  page.multisample->End(page.drawW, page.drawH);
}

void LogRate(PageState& page, double now, const char* over) {
  const double seconds = (now - page.statsFrom) / 1000.0;
  if (page.statsFrames <= 0 || seconds <= 0) return;
  char line[200];
  std::snprintf(line, sizeof line, "Page: %.1f frames per second at %dx%d %s (%ld frames)",
                static_cast<double>(page.statsFrames) / seconds, page.drawW, page.drawH, over,
                page.statsFrames);
  page.engine->log().Info(line);
}

void End(PageState& page) {
  page.ended = true;
  emscripten_cancel_main_loop();
  if (page.options.stats) LogRate(page, emscripten_get_now(), "since the last report");
  page.engine->SetInputBackend(nullptr);
  const int code = page.options.onEnd ? page.options.onEnd() : 0;
  SyncSave(page);
  TellPageEnded(code);
}

void Frame(void* user) {
  PageState& page = *static_cast<PageState*>(user);
  if (page.ended) return;
  FollowPageSize(page);
  const double now = emscripten_get_now();
  const double real = (now - page.last) / 1000.0;
  page.last = now;
  if (page.frame == 0) page.statsFrom = now;
  const double dt =
      page.options.fixedStep > 0 ? page.options.fixedStep : std::clamp(real, 0.0, kMaxFrameDelta);
  Engine& engine = *page.engine;
  engine.Step(dt);
  page.sound.Sync(engine);
  page.overlayItems.clear();
  if (page.options.overlay) page.options.overlay->Describe(page.overlayItems);
  Draw(page);
  SyncSave(page);
  ++page.frame;
  ++page.statsFrames;
  if (page.options.stats && (now - page.statsFrom) / 1000.0 >= kStatsEvery) {
    LogRate(page, now, "over the last 5 seconds");
    page.statsFrom = now;
    page.statsFrames = 0;
  }
  if ((page.options.frames > 0 && page.frame >= page.options.frames) ||
      (page.options.finished && page.options.finished())) {
    End(page);
  }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  auto& page = *static_cast<PageState*>(user);
  // A hidden tab may never come back (a phone closes it to save memory): save now.
  if (event->hidden && !page.ended) {
    page.engine->prefs().Flush(std::chrono::milliseconds(0));
    SyncSave(page);
  }
  return EM_FALSE;
}

void ToggleMute(void* user) {
  auto& page = *static_cast<PageState*>(user);
  page.sound.SetMuted(!page.sound.muted());
  page.engine->log().Info(page.sound.muted() ? "Sound off" : "Sound on");
}

}  // namespace

bool OpenInNewTab(const std::string& url) {
  OpenTab(url.c_str());
  return true;
}

bool BrowserOnline() {
  return NavigatorOnline() != 0;
}

void AddPageFlags(CLI::App& app, PageOptions& o) {
  app.add_option("--fixed-step", o.fixedStep,
                 "Advance the game by exactly this many seconds per frame instead of real time")
      ->check(CLI::Range(0.0, 1.0));
  app.add_flag("--mute", o.muted, "Start with the sound off (M switches)");
  app.add_option("--msaa", o.msaa,
                 "Multisample anti-aliasing samples (0 = off; default 4 unless the renderer is "
                 "software)")
      ->check(CLI::Range(0, 16));
  app.add_flag("--stats", o.stats, "Log the frame rate every 5 seconds and at the end");
}

bool StartPage(Engine& engine, const PageOptions& options) {
  auto page = std::make_unique<PageState>();
  page->engine = &engine;
  page->options = options;
  Log& log = engine.log();

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // Anti-aliasing is chosen once the renderer is known, as in the window (see Multisample.h).
  attributes.antialias = EM_FALSE;
  page->context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (page->context <= 0 ||
      emscripten_webgl_make_context_current(page->context) != EMSCRIPTEN_RESULT_SUCCESS) {
    log.Error("This browser offers no WebGL2; the game cannot be drawn.");
    return false;
  }
  char renderer[256] = {};
  UnmaskedRenderer(renderer, sizeof renderer);
  const std::string name = renderer[0] ? renderer : "an unnamed renderer";
  log.Info(std::string("Page: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           name);
  page->multisample =
      std::make_unique<desktop::Multisample>(desktop::Multisample::Choose(options.msaa, name));
  std::string error;
  if (!page->scene.Init(error) || !page->ui.Init(error)) {
    log.Error("Page: " + error);
    return false;
  }
  glFrontFace(GL_CW);  // our meshes wind counter-clockwise about outward normals; see Meshes.h

  page->sound.Start(engine, options.muted);
  page->input.SetScript(options.script);
  page->input.SetOverlay(options.overlay);
  page->input.Listen(ToggleMute, page.get());
  engine.SetInputBackend(&page->input);
  emscripten_set_visibilitychange_callback(page.get(), EM_FALSE, OnVisibility);

  page->last = page->runStart = emscripten_get_now();
  PageState* state = page.get();
  gPage = std::move(page);
  // 0 frames per second: on requestAnimationFrame, at the display's rate.
  emscripten_set_main_loop_arg(Frame, state, 0, EM_FALSE);
  return true;
}

}  // namespace slap
