// The game in a real window on a private Xvfb display: the binary runs a scripted stretch of
// the scene, saves a screenshot, and the picture must show what the scene says, where it says.
// The same run is prepared and replayed headless in this process (same seed, same script, same
// fixed step) to learn where the fighters and the HUD are; pixels of the screenshot are sampled
// there.
#define STB_IMAGE_IMPLEMENTATION
#include <dlfcn.h>
#include <sched.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AdOverlay.h"
#include "app/HeadlessRun.h"
#include "core/Animator.h"
#include "core/Device.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "core/Ui.h"
#include "core/ViewCamera.h"
#include "desktop/child_process.h"
#include "desktop/virtual_display.h"
#include "effects/Helper.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;
using slaptest::ChildResult;
using slaptest::EnvChanges;

constexpr double kStep = 1.0 / 60.0;
constexpr uint64_t kSeed = 7;

std::string StepText() {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", kStep);
  return text;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  slap::Color at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  }
};

bool LoadPng(const fs::path& path, Image& image) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (!data) return false;
  image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
  stbi_image_free(data);
  return true;
}

float ColorDistance(slap::Color a, slap::Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Same hue and saturation, whatever the lighting did to the brightness.
float ChromaDistance(slap::Color a, slap::Color b) {
  const float sa = a.r + a.g + a.b + 1e-3f, sb = b.r + b.g + b.b + 1e-3f;
  return std::max({std::abs(a.r / sa - b.r / sb), std::abs(a.g / sa - b.g / sb),
                   std::abs(a.b / sa - b.b / sb)});
}

// Where the 1080 x 1920 canvas lands in a window of this size (centred, bars on the long
// sides), worked out here independently of the game's own code.
struct Viewport {
  float x = 0, y = 0, w = 0, h = 0;  // top-left origin, pixels
  static Viewport For(int width, int height) {
    const float s = std::min(width / 1080.f, height / 1920.f);
    Viewport v;
    v.w = 1080 * s;
    v.h = 1920 * s;
    v.x = (width - v.w) / 2;
    v.y = (height - v.h) / 2;
    return v;
  }
  slap::Vec2 FromCanvas(slap::Vec2 c) const { return {x + c.x * w / 1080, y + c.y * h / 1920}; }
};

// The window's own view of the scene (its framing of the "Main Camera"), without effects.
bool Project(const slap::Engine& engine, const Viewport& vp, slap::Vec3 world, slap::Vec2& pixel) {
  const float aspect = vp.w / vp.h;
  const slap::CameraPose pose = slap::FrameView(engine, aspect);
  const slap::Vec4 clip = pose.Projection(aspect) * pose.View() * slap::Vec4(world, 1);
  if (clip.w <= 0.01f) return false;
  const float ndcX = clip.x / clip.w, ndcY = clip.y / clip.w;
  pixel = {vp.x + (ndcX * 0.5f + 0.5f) * vp.w, vp.y + (0.5f - ndcY * 0.5f) * vp.h};
  return true;
}

// The game as main() prepares it for the window, advanced headless by the same frames the window
// will run, with its log captured.
struct Replay {
  std::unique_ptr<slap::app::PreparedRun> run;
  std::shared_ptr<slap::CaptureSink> log = std::make_shared<slap::CaptureSink>();
};

Replay RunReplay(const slap::app::RunOptions& options, long frames) {
  Replay replay;
  int code = 0;
  replay.run = slap::app::PrepareRun(options, code);
  if (!replay.run) return replay;
  replay.run->engine->log().AddSink(replay.log);
  for (long i = 0; i < frames; ++i) replay.run->engine->Step(kStep);
  return replay;
}

double UnitBoxVolume(const slap::MeshRenderer& mesh) {
  const slap::Vec3 s = glm::abs(mesh.transform().lossyScale());
  return static_cast<double>(s.x) * s.y * s.z;
}

// Interface elements with their rects, in the order they are drawn.
struct UiElement {
  const slap::SceneObject* object;
  slap::CanvasRect rect;
  bool dimmed;
};

void CollectUi(const slap::SceneObject& o, bool dimmed, std::vector<UiElement>& out) {
  if (!o.activeInHierarchy()) return;
  if (const auto* rect = o.GetComponent<slap::UiRect>()) {
    const slap::Vec2 s = rect->canvasScale();
    if (s.x == 0 || s.y == 0) return;
    if (const auto* b = o.GetComponent<slap::UiButton>(); b && !b->interactable) dimmed = true;
    out.push_back({&o, rect->canvasRect(), dimmed});
  }
  for (const slap::Transform* child : o.transform().children()) {
    CollectUi(child->object(), dimmed, out);
  }
}

class WindowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!display_.Start(1280, 1024, why)) {
      // On a build machine (CI set) the display is part of what is tested: a display that cannot
      // start fails these tests rather than turning them into skips in a green run.
      if (std::getenv("CI")) FAIL() << "no virtual display under CI: " << why;
      GTEST_SKIP() << "no virtual display: " << why;
    }
    dir_ = fs::temp_directory_path() /
           ("slapduel-window-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "save");
    fs::create_directories(dir_ / "replay");
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  EnvChanges GameEnvironment() const {
    EnvChanges env{{"DISPLAY", display_.name()},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   // A device that accepts sound and plays it nowhere: the mixer path runs.
                   {"SDL_AUDIODRIVER", "dummy"},
                   {"vblank_mode", "0"}};
#if defined(__SANITIZE_ADDRESS__)
    // GL unloads its driver at exit, and with it the only pointers to the driver's own
    // allocations, which the leak checker then reports. Preloading keeps them mapped.
    Dl_info info{};
    std::string preload;
    if (dladdr(reinterpret_cast<void*>(&__asan_address_is_poisoned), &info) && info.dli_fname) {
      preload = info.dli_fname;
    }
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
      if (fs::exists(lib)) preload += std::string(preload.empty() ? "" : " ") + lib;
    }
    if (!preload.empty()) env["LD_PRELOAD"] = preload;
    env["LSAN_OPTIONS"] =
        std::string("suppressions=") + SLAPDUEL_SOURCE_DIR + "/tests/desktop/lsan.supp";
#endif
    return env;
  }

  // The command line of the window run; the replay prepares the same run in this process.
  slap::app::RunOptions Options(const std::string& script) const {
    slap::app::RunOptions options;
    options.scene = "Main";
    options.seed = kSeed;
    options.ads.seed = kSeed;
    options.script = script;
    return options;
  }

  // Start the match, hold the pointer for 0.7 s and release it: frame 242 is just after the
  // player's hand has landed.
  slap::app::RunOptions OneSlap() const {
    const fs::path script = dir_ / "duel.script";
    std::ofstream(script) << "1.0 click BtnTabToPlay\n2.5 down 540 1100\n3.2 up 540 1100\n";
    return Options(script.string());
  }

  ChildResult RunGame(const slap::app::RunOptions& options, int width, int height, long frames,
                      const fs::path& screenshot, const char* renderScale = "1") {
    std::vector<std::string> argv = {
        SLAPDUEL_BINARY, "--scene", *options.scene, "--seed", std::to_string(options.seed),
        "--save-dir", (dir_ / "save").string(), "--width", std::to_string(width), "--height",
        std::to_string(height), "--frames", std::to_string(frames), "--fixed-step", StepText(),
        "--screenshot", screenshot.string(),
        // The replay steps once a frame: no hit-stop or slow motion; and the same picture however
        // slow the machine is today.
        "--no-effects", "--render-scale", renderScale};
    if (!options.script.empty()) {
      argv.push_back("--script");
      argv.push_back(options.script);
    }
    if (options.ads.fill) {
      argv.push_back("--ad-fill");
      argv.push_back(std::to_string(*options.ads.fill));
    }
    return slaptest::RunChild(argv, GameEnvironment(), dir_, std::chrono::seconds(300));
  }

  // Sets a key in the saves of both the window run and its replay, with the game's save tool.
  void SetPref(const std::string& key, int value) {
    for (const char* save : {"save", "replay"}) {
      const ChildResult r =
          slaptest::RunChild({SLAPDUEL_BINARY, "prefs", "set", key, std::to_string(value),
                              "--save-dir", (dir_ / save).string()},
                             {}, dir_, std::chrono::seconds(60));
      ASSERT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    }
  }

  // Runs the window and the replay, and checks the picture against the replayed scene. Returns
  // the replay for further checks.
  Replay CheckFrame(const slap::app::RunOptions& given, int width, int height, long frames) {
    const fs::path shot = dir_ / "frame.png";
    const ChildResult run = RunGame(given, width, height, frames, shot);
    lastOut_ = run.out;
    EXPECT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Screenshot saved to"), std::string::npos) << run.out;
    Image image;
    if (!LoadPng(shot, image)) {
      ADD_FAILURE() << "no readable PNG at " << shot;
      return {};
    }
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);

    // Not blank: many colours, and no single one fills the frame.
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
      ++counts[(image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2]];
    }
    int most = 0;
    for (const auto& [key, n] : counts) most = std::max(most, n);
    EXPECT_GT(counts.size(), 200u);
    EXPECT_LT(most, width * height * 8 / 10);

    slap::app::RunOptions options = given;
    options.saveDir = (dir_ / "replay").string();
    Replay replay = RunReplay(options, frames);
    if (!replay.run) {
      ADD_FAILURE() << "the replay could not be prepared";
      return replay;
    }
    const Viewport vp = Viewport::For(width, height);
    // Outside the canvas, only the bars.
    if (vp.x >= 2) {
      EXPECT_LT(ColorDistance(image.at(0, height / 2), {0, 0, 0, 1}), 0.02f);
      EXPECT_LT(ColorDistance(image.at(width - 1, height / 2), {0, 0, 0, 1}), 0.02f);
    }
    CheckFighters(*replay.run->engine, image, vp);
    CheckInterface(*replay.run->engine, image, vp);
    return replay;
  }

  // Every fighter (an animated model) shows its biggest part's colour where that part projects.
  void CheckFighters(const slap::Engine& engine, const Image& image, const Viewport& vp) {
    int fighters = 0;
    for (slap::Component* c : engine.ObjectsOfType<slap::Animator>()) {
      if (!c->object().activeInHierarchy()) continue;
      std::vector<slap::MeshRenderer*> parts;
      c->object().GetComponentsInChildren<slap::MeshRenderer>(parts);
      const slap::MeshRenderer* biggest = nullptr;
      for (const slap::MeshRenderer* p : parts) {
        if (p->enabled() && (!biggest || UnitBoxVolume(*p) > UnitBoxVolume(*biggest))) biggest = p;
      }
      if (!biggest) continue;
      slap::Vec2 pixel;
      ASSERT_TRUE(Project(engine, vp, biggest->transform().position(), pixel))
          << c->object().name() << " is behind the camera";
      int matching = 0, total = 0;
      for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
          ++total;
          const slap::Color seen =
              image.at(static_cast<int>(pixel.x) + dx, static_cast<int>(pixel.y) + dy);
          if (ChromaDistance(seen, biggest->color) < 0.12f) ++matching;
        }
      }
      EXPECT_GE(matching * 3, total) << c->object().name() << "/" << biggest->object().name()
                                     << " not seen at pixel (" << pixel.x << ", " << pixel.y << ")";
      ++fighters;
    }
    EXPECT_GE(fighters, 2) << "the scene should show two fighters";
  }

  // Opaque images show their colour at their centre (unless something drawn later covers it),
  // and texts show their colour inside their rect.
  void CheckInterface(slap::Engine& engine, const Image& image, const Viewport& vp) {
    std::vector<UiElement> elements;
    for (const auto& o : engine.objects()) {
      if (!o->transform().parent()) CollectUi(*o, false, elements);
    }
    // The simulated adverts go over everything: what they cover is not checked below, and the
    // banner itself must show.
    slap::OverlayItems adverts;
    slap::app::AdOverlay(engine).Describe(adverts);
    for (const slap::OverlayItem& item : adverts.Finish()) {
      elements.push_back({nullptr, item.rect, false});
      if (item.color.a < 0.99f) continue;
      const slap::Vec2 px = vp.FromCanvas({item.rect.x + 12, item.rect.y + item.rect.h / 2});
      EXPECT_LT(ColorDistance(image.at(static_cast<int>(px.x), static_cast<int>(px.y)), item.color),
                0.06f)
          << "advert \"" << item.text << "\" at pixel (" << px.x << ", " << px.y << ")";
    }
    const float scale = vp.w / 1080;
    int images = 0, texts = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
      const UiElement& e = elements[i];
      const slap::CanvasRect& r = e.rect;
      if (!e.object || e.dimmed || r.w * scale < 8 || r.h * scale < 8) continue;
      if (const auto* img = e.object->GetComponent<slap::UiImage>();
          img && img->enabled() && img->color.a > 0.99f) {
        const float fill = img->filled ? img->fillAmount() : 1;
        if (fill * r.w * scale < 8) continue;
        const slap::Vec2 point{r.x + r.w * fill / 2, r.y + r.h / 2};
        bool covered = false;
        for (size_t k = i + 1; k < elements.size() && !covered; ++k) {
          covered = elements[k].rect.Contains(point);
        }
        if (covered || point.x < 0 || point.y < 0 || point.x > 1080 || point.y > 1920) continue;
        const slap::Vec2 px = vp.FromCanvas(point);
        const slap::Color seen = image.at(static_cast<int>(px.x), static_cast<int>(px.y));
        EXPECT_LT(ColorDistance(seen, img->color), 0.06f)
            << e.object->Path() << " at pixel (" << px.x << ", " << px.y << ")";
        ++images;
      }
      // A text any part of which lies under an advert is not looked for.
      const auto underAdvert = [&] {
        for (const UiElement& other : elements) {
          const slap::CanvasRect& o = other.rect;
          if (!other.object && r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h &&
              o.y < r.y + r.h) {
            return true;
          }
        }
        return false;
      };
      if (const auto* text = e.object->GetComponent<slap::UiText>();
          text && text->enabled() && !text->text.empty() && text->color.a > 0.99f &&
          text->fontSize * scale >= 14 && !underAdvert()) {
        const slap::Vec2 a = vp.FromCanvas({r.x, r.y}), b = vp.FromCanvas({r.x + r.w, r.y + r.h});
        int matching = 0;
        for (int y = std::max(0, static_cast<int>(a.y));
             y < std::min(image.height, static_cast<int>(b.y)); ++y) {
          for (int x = std::max(0, static_cast<int>(a.x));
               x < std::min(image.width, static_cast<int>(b.x)); ++x) {
            if (ColorDistance(image.at(x, y), text->color) < 0.08f) ++matching;
          }
        }
        EXPECT_GE(matching, 10) << "text \"" << text->text << "\" of " << e.object->Path()
                                << " not seen in its rect";
        ++texts;
      }
    }
    EXPECT_GE(images, 1) << "no interface image could be checked";
    EXPECT_GE(texts, 1) << "no interface text could be checked";
  }

  slaptest::VirtualDisplay display_;
  fs::path dir_;
  std::string lastOut_;
};

// A scripted duel: start the match, hold and release the pointer; the frame is taken just after
// the player's hand has landed.
TEST_F(WindowSmokeTest, ScriptedSlapLandsWhereTheSceneSays) {
  const Replay replay = CheckFrame(OneSlap(), 540, 960, 242);
  ASSERT_TRUE(replay.run);
  // Every sound of the scene was made for the (silent) device: one clip per name and length, and
  // the window's own two impact layers.
  std::set<std::pair<std::string, float>> clips;
  for (slap::Component* c : replay.run->engine->ObjectsOfType<slap::AudioSource>()) {
    const auto* source = static_cast<slap::AudioSource*>(c);
    if (source->clip) clips.emplace(source->clip->name, source->clip->length);
  }
  EXPECT_FALSE(clips.empty());
  EXPECT_NE(lastOut_.find("Window: sound through dummy, " + std::to_string(clips.size() + 2) +
                          " clips made"),
            std::string::npos)
      << lastOut_;
  EXPECT_TRUE(replay.log->Contains("Power Bar")) << "the slap should have landed by this frame";
}

// With more than two cores the window has a depth buffer and the full-size 3D is drawn straight
// into it; with two or fewer it has none, and the 3D goes through a target of its own with the
// interface and is copied. A player must not see which. (On a machine of two cores both runs
// take the second way.)
TEST_F(WindowSmokeTest, TheFrameLooksTheSameOnOneCore) {
  const slap::app::RunOptions options = OneSlap();
  const ChildResult many = RunGame(options, 540, 960, 242, dir_ / "many.png");
  ASSERT_TRUE(many.exited && many.status == 0) << many.out << many.err;

  // The child takes this thread's cores: the first of them alone.
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const ChildResult few = RunGame(options, 540, 960, 242, dir_ / "few.png");
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  ASSERT_TRUE(few.exited && few.status == 0) << few.out << few.err;

  Image a, b;
  ASSERT_TRUE(LoadPng(dir_ / "many.png", a));
  ASSERT_TRUE(LoadPng(dir_ / "few.png", b));
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // Two depth buffers of the same precision may still settle a few edges where two surfaces
  // meet differently; anything more is a different picture.
  size_t differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int most = 0;
    for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(a.rgb[i + k] - b.rgb[i + k]));
    if (most > 24) ++differing;
  }
  EXPECT_LT(differing, a.rgb.size() / 3 / 2000) << "pixels that differ by more than 24 of 255";
}

// When frames run late the 3D is drawn at half the canvas and stretched onto it: the picture must
// stay where the full-size one is, and each of its pixels becomes a square of four, as sharp as
// it was drawn.
TEST_F(WindowSmokeTest, TheHalfSizeSceneStaysInPlaceAndSharp) {
  const slap::app::RunOptions options = OneSlap();
  const ChildResult full = RunGame(options, 540, 960, 242, dir_ / "full.png");
  ASSERT_TRUE(full.exited && full.status == 0) << full.out << full.err;
  const ChildResult half = RunGame(options, 540, 960, 242, dir_ / "half.png", "0.5");
  ASSERT_TRUE(half.exited && half.status == 0) << half.out << half.err;

  Image a, b;
  ASSERT_TRUE(LoadPng(dir_ / "full.png", a));
  ASSERT_TRUE(LoadPng(dir_ / "half.png", b));
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // In blocks of 12 x 12 the two agree but for a few edges: a stretch that is off, flipped or
  // squeezed moves whole blocks.
  const int k = 12;
  int blocks = 0, moved = 0;
  for (int y = 0; y + k <= a.height; y += k) {
    for (int x = 0; x + k <= a.width; x += k) {
      ++blocks;
      for (int c = 0; c < 3; ++c) {
        int sa = 0, sb = 0;
        for (int yy = y; yy < y + k; ++yy) {
          for (int xx = x; xx < x + k; ++xx) {
            const size_t i = (static_cast<size_t>(yy) * a.width + xx) * 3 + c;
            sa += a.rgb[i];
            sb += b.rgb[i];
          }
        }
        if (std::abs(sa - sb) > 24 * k * k) {
          ++moved;
          break;
        }
      }
    }
  }
  EXPECT_LT(moved, blocks / 100) << "blocks of " << k << " pixels whose colour moved";
  // Squares of 2 x 2 pixels whose four are not all alike: everywhere the shading changes at full
  // size (about a third of a duel frame), only where the interface is drawn over the doubled 3D.
  const auto unlike = [](const Image& image) {
    int n = 0;
    for (int y = 0; y + 1 < image.height; y += 2) {
      for (int x = 0; x + 1 < image.width; x += 2) {
        const auto px = [&](int dx, int dy) {
          const size_t i = (static_cast<size_t>(y + dy) * image.width + x + dx) * 3;
          return std::array<uint8_t, 3>{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
        };
        n += !(px(0, 0) == px(1, 0) && px(0, 0) == px(0, 1) && px(0, 0) == px(1, 1));
      }
    }
    return n;
  };
  const int squares = (a.width / 2) * (a.height / 2);
  EXPECT_GT(unlike(a), squares / 5);
  EXPECT_LT(unlike(b), squares / 10);
}

// Hit-stop, slow motion, shake, punch-in, damage numbers and flying coins are the window's alone.
// A seeded scripted duel, played to its end, logs and dumps exactly the same with them as
// without them, and as the same duel run headless.
TEST_F(WindowSmokeTest, EffectsNeverChangeWhatTheGameDoes) {
  const fs::path script = dir_ / "duel.script";
  std::ofstream out(script);
  out << "1.0 click BtnTabToPlay\n";
  // A slap every seven seconds; with the power bonus below, the third one wins at the latest.
  for (int i = 0; i < 3; ++i) {
    out << 2.5 + 7 * i << " down 540 1100\n" << 2.9 + 7.05 * i << " up 540 1100\n";
  }
  out << "18 quit\n";
  out.close();
  const auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The log without the window's own lines (renderer, sound device, frame counts).
  const auto gameLines = [](const std::string& log) {
    std::string kept;
    size_t at = 0;
    while (at < log.size()) {
      size_t end = log.find('\n', at);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(at, end - at);
      if (line.rfind("Window: ", 0) != 0) kept += line + "\n";
      at = end + 1;
    }
    return kept;
  };
  struct Run {
    std::string log, dump;
    long frames = 0;
  };
  const auto run = [&](std::vector<std::string> extra) {
    fs::remove_all(dir_ / "save");
    const ChildResult set = slaptest::RunChild({SLAPDUEL_BINARY, "prefs", "set", "SlapPowerBooster",
                                                "40", "--save-dir", (dir_ / "save").string()},
                                               {}, dir_, std::chrono::seconds(60));
    EXPECT_TRUE(set.exited && set.status == 0) << set.out << set.err;
    std::vector<std::string> argv = {SLAPDUEL_BINARY,
                                     "--scene",
                                     "Main",
                                     "--seed",
                                     "7",
                                     "--save-dir",
                                     (dir_ / "save").string(),
                                     "--fixed-step",
                                     StepText(),
                                     "--script",
                                     script.string(),
                                     "--log",
                                     (dir_ / "run.log").string(),
                                     "--dump-scene",
                                     (dir_ / "run.json").string(),
                                     "--ad-fill",
                                     "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const ChildResult r =
        slaptest::RunChild(argv, GameEnvironment(), dir_, std::chrono::seconds(300));
    EXPECT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    Run result{slurp(dir_ / "run.log"), slurp(dir_ / "run.json")};
    const size_t at = result.log.find(" frames at ");
    if (at != std::string::npos) {
      result.frames = std::atol(result.log.c_str() + result.log.rfind("Window: ", at) + 8);
    }
    return result;
  };
  const Run effects = run({"--stats"});
  const Run plain = run({"--stats", "--no-effects"});
  const Run headless = run({"--headless"});
  ASSERT_NE(effects.log.find("PlayerWin"), std::string::npos) << "the duel should end in a win";
  // The effects really ran: the hit-stops and slow motion took frames of their own.
  EXPECT_GT(effects.frames, plain.frames + 10);
  EXPECT_EQ(gameLines(effects.log), gameLines(plain.log));
  EXPECT_EQ(effects.dump, plain.dump);
  EXPECT_EQ(gameLines(effects.log), headless.log);
  EXPECT_EQ(effects.dump, headless.dump);
}

// The start screen in a landscape window: the 9:16 canvas stays whole between black bars, and
// everything is found through the letterbox.
TEST_F(WindowSmokeTest, LandscapeWindowKeepsTheCanvasBetweenBars) {
  CheckFrame(Options(""), 960, 540, 60);
}

// Share of `points` (canvas units) whose pixel is within `tolerance` of `color`.
double ShareOf(const Image& image, const Viewport& vp, const std::vector<slap::Vec2>& points,
               slap::Color color, float tolerance) {
  int matching = 0;
  for (const slap::Vec2& p : points) {
    const slap::Vec2 px = vp.FromCanvas(p);
    if (ColorDistance(image.at(static_cast<int>(px.x), static_cast<int>(px.y)), color) <
        tolerance) {
      ++matching;
    }
  }
  return points.empty() ? 0 : static_cast<double>(matching) / static_cast<double>(points.size());
}

// Every fill rate 1 load succeeds, so the bottom banner that the match asks for at its start is
// up after the longest load. A 320 x 50 banner on a canvas 360 units wide is 960 x 150 canvas
// units, centred on the bottom edge, in either window shape.
TEST_F(WindowSmokeTest, TheMatchBannerIsAStripAtTheBottomOfTheCanvas) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{960, 540}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    slap::app::RunOptions options = Options("");
    options.ads.fill = 1;
    const Replay replay = CheckFrame(options, width, height, 150);
    ASSERT_TRUE(replay.run);
    const auto banner = slap::adsim::AdSim::Of(*replay.run->engine).admob().lastBanner();
    ASSERT_TRUE(banner && banner->visible()) << "the replay should have the banner up";
    Image image;
    ASSERT_TRUE(LoadPng(dir_ / "frame.png", image));
    const Viewport vp = Viewport::For(width, height);

    std::vector<slap::Vec2> plain, above, beside;
    // The strip's right end carries no text.
    for (float x = 780; x <= 1000; x += 20) {
      for (float y = 1785; y <= 1905; y += 15) plain.push_back({x, y});
    }
    for (float x = 100; x <= 1000; x += 50) above.push_back({x, 1750});
    for (float y = 1785; y <= 1905; y += 15) {
      beside.push_back({30, y});
      beside.push_back({1050, y});
    }
    EXPECT_GE(ShareOf(image, vp, plain, slap::app::kBannerColor, 0.04f), 0.95);
    EXPECT_LE(ShareOf(image, vp, above, slap::app::kBannerColor, 0.04f), 0.25)
        << "the strip is 150 canvas units high";
    EXPECT_LE(ShareOf(image, vp, beside, slap::app::kBannerColor, 0.04f), 0.25)
        << "the strip is 960 canvas units wide";
    // The "Test advert" badge at its left end.
    EXPECT_GE(ShareOf(image, vp, {{97, 1835}, {97, 1845}, {333, 1835}, {333, 1845}},
                      slap::app::kTestBadgeColor, 0.1f),
              0.75);
  }
}

// Win at once (a first slap with a big bonus), take the win panel's reward doubling, and look
// 1.5 s into the rewarded video: the overlay covers the game with everything it describes. The
// script plays the window as headless, so the video runs its length by itself in both.
TEST_F(WindowSmokeTest, ARewardedVideoCoversTheGameWithItsCountdownAndControl) {
  SetPref("setter", 1);
  SetPref("Level", 1);
  SetPref("SlapPowerBooster", 1000);
  const fs::path script = dir_ / "double.script";
  std::ofstream(script)
      << "1.0 click BtnTabToPlay\n2.5 down 540 1100\n3.2 up 540 1100\n12 click BtnCoinX2\n";
  slap::app::RunOptions options = Options(script.string());
  options.ads.fill = 1;
  const long frames = 810;
  const fs::path shot = dir_ / "frame.png";
  const ChildResult run = RunGame(options, 540, 960, frames, shot);
  ASSERT_TRUE(run.exited) << run.err;
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  Image image;
  ASSERT_TRUE(LoadPng(shot, image));

  options.saveDir = (dir_ / "replay").string();
  Replay replay = RunReplay(options, frames);
  ASSERT_TRUE(replay.run);
  slap::Engine& engine = *replay.run->engine;
  const auto advert = slap::adsim::AdSim::Of(engine).CurrentAdvert();
  ASSERT_TRUE(advert) << "the replay should be showing the video";
  EXPECT_EQ(advert->kind, slap::adsim::AdKind::RewardedVideo);
  const slap::app::FullScreenLayout layout = slap::app::LayoutFullScreen(*advert);
  EXPECT_EQ(layout.controlText, "Skip");

  slap::OverlayItems described;
  slap::app::AdOverlay(engine).Describe(described);
  const std::vector<slap::OverlayItem>& items = described.Finish();
  const Viewport vp = Viewport::For(540, 960);
  size_t backdrop = items.size();
  for (size_t i = 0; i < items.size() && backdrop == items.size(); ++i) {
    if (items[i].rect.w == slap::kCanvasWidth && items[i].rect.h == slap::kCanvasHeight) {
      backdrop = i;
    }
  }
  ASSERT_LT(backdrop, items.size());
  const auto coveredAfter = [&](size_t i, slap::Vec2 p) {
    for (size_t k = i + 1; k < items.size(); ++k) {
      if (items[k].rect.Contains(p)) return true;
    }
    return false;
  };
  // The backdrop hides the game (a little shows through), the card, pills and bar are solid,
  // and the texts show in their colour.
  int backdropPoints = 0;
  for (float y = 200; y < 1900; y += 100) {
    for (float x = 40; x < 1080; x += 100) {
      if (coveredAfter(backdrop, {x, y})) continue;
      const slap::Vec2 px = vp.FromCanvas({x, y});
      const slap::Color seen = image.at(static_cast<int>(px.x), static_cast<int>(px.y));
      EXPECT_LT(ColorDistance(seen, items[backdrop].color), 0.07f) << "(" << x << ", " << y << ")";
      ++backdropPoints;
    }
  }
  EXPECT_GE(backdropPoints, 60);
  int texts = 0;
  for (size_t i = backdrop + 1; i < items.size(); ++i) {
    const slap::OverlayItem& item = items[i];
    const slap::CanvasRect& r = item.rect;
    if (item.color.a > 0.99f) {
      const slap::Vec2 p{r.x + 12, r.y + r.h / 2};
      if (!coveredAfter(i, p)) {
        const slap::Vec2 px = vp.FromCanvas(p);
        EXPECT_LT(
            ColorDistance(image.at(static_cast<int>(px.x), static_cast<int>(px.y)), item.color),
            0.06f)
            << "\"" << item.text << "\" at (" << p.x << ", " << p.y << ")";
      }
    }
    if (item.text.empty()) continue;
    const slap::Vec2 a = vp.FromCanvas({r.x, r.y}), b = vp.FromCanvas({r.x + r.w, r.y + r.h});
    int inked = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        if (ColorDistance(image.at(x, y), item.textColor) < 0.1f) ++inked;
      }
    }
    EXPECT_GE(inked, 20) << "text \"" << item.text << "\" not seen in its rect";
    ++texts;
  }
  EXPECT_GE(texts, 5);  // countdown, control, badge, title, hint
}

// In the window the settings panel's links go to the browser: a stand-in xdg-open first on PATH
// notes what it was handed, one line for the number of arguments and one per argument. Then the
// duel: a tap on NO ADS while the meter runs removes the adverts and is no slap.
TEST_F(WindowSmokeTest, LinksOpenThroughXdgOpenAndNoAdsIsNoSlap) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path record = dir_ / "opened.txt";
  {
    std::ofstream opener(bin / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" << record.string() << "\"\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const fs::path script = dir_ / "links.script";
  std::ofstream(script) << "1.0 click BtnSetting\n1.4 click BtnPolicyLink\n1.8 click BtnMoreGames\n"
                           "2.2 click BtnRateLink\n2.6 click BtnRateUs\n3.0 click BtnSettingClose\n"
                           "3.4 click BtnTabToPlay\n6.0 click BtnAds\n";
  EnvChanges env = GameEnvironment();
  env["PATH"] = bin.string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  const fs::path log = dir_ / "game.log";
  const ChildResult run = slaptest::RunChild(
      {SLAPDUEL_BINARY, "--scene", "Main", "--seed", std::to_string(kSeed), "--save-dir",
       (dir_ / "save").string(), "--width", "540", "--height", "960", "--frames", "450",
       "--fixed-step", StepText(), "--script", script.string(), "--log", log.string()},
      env, dir_, std::chrono::seconds(300));
  ASSERT_TRUE(run.exited) << run.err;
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::string store = slap::Device::kStoreAddress;
  const slap::Helper defaults;
  const std::string expected = "1\n" + defaults.PolicyLink + "\n1\n" + defaults.MoreGameLink +
                               "\n1\n" + defaults.RateLink + "\n1\n" + store +
                               "/store/apps/details?id=org.slapduel.game\n";
  // The openers run beside the game; give the last one a moment.
  std::string opened;
  for (int i = 0; i < 50 && (opened = slaptest::ReadText(record)) != expected; ++i) usleep(100000);
  EXPECT_EQ(opened, expected);

  const std::string lines = slaptest::ReadText(log);
  EXPECT_NE(lines.find("_QV Privacy Policy Link {" + defaults.PolicyLink + "}"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("SLAP\n"), std::string::npos) << "the duel never started";
  EXPECT_EQ(lines.find("Power Bar"), std::string::npos) << "the tap on NO ADS slapped";
  const ChildResult removed = slaptest::RunChild(
      {SLAPDUEL_BINARY, "prefs", "get", "RemoveAds", "--save-dir", (dir_ / "save").string()}, {},
      dir_, std::chrono::seconds(60));
  EXPECT_EQ(removed.out, "1\n");
}

TEST(WindowWithoutDisplay, SaysSoAndSuggestsHeadless) {
  const fs::path dir =
      fs::temp_directory_path() / ("slapduel-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir / "save");
  const ChildResult run =
      slaptest::RunChild({SLAPDUEL_BINARY, "--frames", "5", "--save-dir", (dir / "save").string()},
                         {{"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"SDL_VIDEODRIVER", std::nullopt}},
                         dir, std::chrono::seconds(120));
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  // The window's own flags sit on the game's command line.
  const ChildResult help =
      slaptest::RunChild({SLAPDUEL_BINARY, "--help"}, {}, dir, std::chrono::seconds(60));
  for (const char* flag : {"--width", "--height", "--fullscreen", "--screenshot", "--no-vsync",
                           "--msaa", "--fixed-step", "--mute", "--stats"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
  fs::remove_all(dir);
}

}  // namespace
