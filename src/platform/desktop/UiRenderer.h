// Draws the interface over the 3D frame, in reference-canvas units (1080 x 1920, y down):
// images, sliders, button looks, text and the immediate-mode items, in hierarchy order, all
// batched into one buffer, drawn as runs of the same kind of quad with one program per kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Ui.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/Overlay.h"

namespace slap {
class Engine;
class SceneObject;
}  // namespace slap

namespace slap::desktop {

class UiRenderer {
 public:
  // The font and its atlas, made on the processor alone: any thread may call it, before Init,
  // while the window and its GL context are still being made.
  bool Prepare(std::string& error);
  // Needs the GL context; prepares first if that was not done.
  bool Init(std::string& error);
  // The scene's interface, its immediate-mode items, then the overlay's items on top.
  void Draw(Engine& engine, const std::vector<OverlayItem>& overlay);
  // Draws one pixel with every program and blend state, so none is first used mid-game; call it
  // before a frame is cleared and drawn.
  void Warm();

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float mode, w, h, radius;
  };
  enum Mode { kSolid = 0, kText = 1, kRounded = 2, kEllipse = 3, kPlay = 4 };
  static constexpr int kModes = 5;
  // Consecutive quads of one kind, drawn with one call.
  struct Run {
    Mode mode;
    bool opaque;          // plain and fully covering: drawn without blending
    size_t first, count;  // in quads
  };

  // The turn of the widgets being drawn, as canvas x' = a x + b y + tx, y' = c x + d y + ty.
  struct Turn {
    float a = 1, b = 0, tx = 0, c = 0, d = 1, ty = 0;
    // This turn after a turn by `degrees` about the canvas point (ox, oy).
    Turn About(float ox, float oy, float degrees) const;
  };

  void Submit();                  // the batch, run by run
  void DrawGame(Engine& engine);  // the scene's widgets and its immediate-mode items
  void Visit(const SceneObject& object, Color tint);
  void DrawImage(const UiImage& image, const CanvasRect& rect, Color tint);
  void DrawSlider(const UiSlider& slider, const CanvasRect& rect, bool hasImage, Color tint);
  void DrawText(std::string_view text, const CanvasRect& rect, Vec2 scale, float fontSize,
                bool bold, UiText::Align align, Color color);
  // A shape over `rect`, cut off at `fill` (0..1) of its width from the left.
  void Shape(const CanvasRect& rect, Color color, Mode mode, float radius, float fill = 1);
  // A rounded rectangle in pieces (RoundedPieces.h), cut off at `right`.
  void DrawRounded(const CanvasRect& rect, Color color, float radius, float right);
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            Color color, Mode mode, float w, float h, float radius);

  Font font_;
  bool prepared_ = false;
  std::vector<std::vector<uint8_t>> levels_;  // the atlas and its smaller levels, until uploaded
  GlProgram programs_[kModes];
  GLint uAtlas_ = -1;
  float edge_ = 4;  // canvas units the smoothed edge of a shape needs, two pixels of this frame
  GLuint vao_ = 0, atlasTexture_ = 0;
  StreamBuffer vertices_, indices_;
  std::vector<Vertex> batch_;
  std::vector<Run> runs_;
  std::vector<uint32_t> indexData_;
  std::vector<GlyphQuad> glyphs_;
  std::vector<std::string_view> lines_;
  Turn turn_;
};

}  // namespace slap::desktop
