#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/Engine.h"
#include "platform/desktop/RoundedPieces.h"

namespace slap::desktop {

namespace {

// The interface's values go straight across the screen (SCREEN_LINEAR), the shape's numbers too
// (they are the same at all four corners): llvmpipe then leaves out the perspective divide, and a
// frame on two cores took 6 to 10% less than with those numbers flat and the rest
// perspective-correct.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
SCREEN_LINEAR out vec2 vUv;
SCREEN_LINEAR out vec4 vColor;
SCREEN_LINEAR out vec4 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  // Canvas units, origin top-left and y down, onto the viewport.
  gl_Position = vec4(aPosition.x / 540.0 - 1.0, 1.0 - aPosition.y / 960.0, 0.0, 1.0);
}
)";

// Shapes are cut out with distance functions in canvas units so edges stay smooth at any
// window size; text reads coverage from the glyph atlas. Each kind of quad has a program of its
// own (MODE is defined when it is built): a software rasteriser runs both sides of every branch
// on every pixel, so one program for all of them made a plain panel pay for a texture read and
// three distance functions.
const char* kUiFragment = R"(#version 330 core
SCREEN_LINEAR in vec2 vUv;
SCREEN_LINEAR in vec4 vColor;
SCREEN_LINEAR in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a = 1.0;
#if MODE == 1
  a = texture(uAtlas, vUv).r;
#elif MODE == 2
  vec2 size = vShape.yz;
  vec2 p = (vUv - 0.5) * size;
  float radius = min(vShape.w, 0.5 * min(size.x, size.y));
  vec2 q = abs(p) - 0.5 * size + radius;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  a = clamp(0.5 - d / max(fwidth(d), 0.0001), 0.0, 1.0);
#elif MODE == 3
  vec2 p = (vUv - 0.5) * 2.0;
  float d = (length(p) - 1.0) * 0.5 * min(vShape.y, vShape.z);
  a = clamp(0.5 - d / max(fwidth(d), 0.0001), 0.0, 1.0);
#elif MODE == 4
  // A play sign: a triangle pointing right, its corners a little rounded.
  vec2 p = (vUv - 0.5) * 2.0;
  p.x += 0.15;
  float d = max(abs(p.y) * 0.866 + p.x * 0.5, -p.x - 0.5) - 0.4;
  d *= 0.5 * min(vShape.y, vShape.z);
  a = clamp(0.5 - d / max(fwidth(d), 0.0001), 0.0, 1.0);
#endif
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

Color Mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

constexpr Color kDimmed{0.65f, 0.65f, 0.65f, 0.6f};
constexpr Color kPressed{0.78f, 0.78f, 0.78f, 1};

}  // namespace

bool UiRenderer::Prepare(std::string& error) {
  if (prepared_) return true;
  if (!font_.Load(error)) return false;
  // The smaller levels are averaged here rather than by glGenerateMipmap: software GL drivers
  // compile a blit program for that, which costs more start-up time than the whole atlas.
  levels_.clear();
  levels_.push_back(font_.TakeAtlas());
  int w = Font::kAtlasWidth, h = Font::kAtlasHeight;
  while (w > 1 || h > 1) {
    const std::vector<uint8_t>& level = levels_.back();
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> next(static_cast<size_t>(nw) * nh, 0);
    for (int y = 0; y < nh; ++y) {
      const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
        const auto at = [&](int xx, int yy) { return level[static_cast<size_t>(yy) * w + xx]; };
        next[static_cast<size_t>(y) * nw + x] =
            static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
      }
    }
    levels_.push_back(std::move(next));
    w = nw;
    h = nh;
  }
  prepared_ = true;
  return true;
}

bool UiRenderer::Init(std::string& error) {
  if (!Prepare(error)) return false;
  for (int mode = 0; mode < kModes; ++mode) {
    std::string fragment = kUiFragment;
    fragment.insert(fragment.find('\n') + 1, "#define MODE " + std::to_string(mode) + "\n");
    if (!programs_[mode].Build("ui", kUiVertex, fragment.c_str(), error)) return false;
  }
  uAtlas_ = programs_[kText].Uniform("uAtlas");

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int w = Font::kAtlasWidth, h = Font::kAtlasHeight;
  for (size_t mip = 0; mip < levels_.size(); ++mip) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE,
                 levels_[mip].data());
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  levels_.clear();
  levels_.shrink_to_fit();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  vertices_.Create(GL_ARRAY_BUFFER);
  indices_.Create(GL_ELEMENT_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, Color c, Mode mode, float w, float h, float radius) {
  const auto m = static_cast<float>(mode);
  const Turn& t = turn_;
  auto put = [&](float x, float y, float u, float v) {
    batch_.push_back({t.a * x + t.b * y + t.tx, t.c * x + t.d * y + t.ty, u, v, c.r, c.g, c.b, c.a,
                      m, w, h, radius});
  };
  put(x0, y0, u0, v0);
  put(x1, y0, u1, v0);
  put(x1, y1, u1, v1);
  put(x0, y1, u0, v1);
  // An opaque plain quad replaces what is under it: blending it would only read the frame back
  // for nothing, which a software rasteriser pays for on every pixel.
  const bool opaque = mode == kSolid && c.a >= 1;
  if (runs_.empty() || runs_.back().mode != mode || runs_.back().opaque != opaque) {
    runs_.push_back({mode, opaque, batch_.size() / 4 - 1, 0});
  }
  ++runs_.back().count;
}

UiRenderer::Turn UiRenderer::Turn::About(float ox, float oy, float degrees) const {
  // A positive z angle turns counter-clockwise on screen, whose y axis points down.
  const float rad = glm::radians(degrees);
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Turn local{cs, sn, ox - cs * ox - sn * oy, -sn, cs, oy + sn * ox - cs * oy};
  // This one after the local turn: the widget turns about its own pivot, then with its parents.
  return {a * local.a + b * local.c, a * local.b + b * local.d, a * local.tx + b * local.ty + tx,
          c * local.a + d * local.c, c * local.b + d * local.d, c * local.tx + d * local.ty + ty};
}

void UiRenderer::Shape(const CanvasRect& rect, Color color, Mode mode, float radius, float fill) {
  if (color.a <= 0 || rect.w <= 0 || rect.h <= 0 || fill <= 0) return;
  fill = std::min(fill, 1.f);
  if (mode == kRounded) {
    DrawRounded(rect, color, radius, rect.x + rect.w * fill);
    return;
  }
  Quad(rect.x, rect.y, rect.x + rect.w * fill, rect.y + rect.h, 0, 0, fill, 1, color, mode, rect.w,
       rect.h, radius);
}

void UiRenderer::DrawRounded(const CanvasRect& rect, Color color, float radius, float right) {
  // The plain parts first: the pieces do not overlap, so their order within the shape does not
  // matter, and two runs per shape beat nine. Each piece keeps the texture coordinates of its
  // place in the whole rectangle, so the distance function draws exactly the part it covers.
  const RoundedPieces cut = CutRounded(rect, radius, edge_);
  for (size_t i = 0; i < cut.count; ++i) {
    const RoundedPiece& p = cut.pieces[i];
    const float x1 = std::min(p.x1, right);
    if (x1 <= p.x0) continue;
    Quad(p.x0, p.y0, x1, p.y1, (p.x0 - rect.x) / rect.w, (p.y0 - rect.y) / rect.h,
         (x1 - rect.x) / rect.w, (p.y1 - rect.y) / rect.h, color, p.plain ? kSolid : kRounded,
         rect.w, rect.h, radius);
  }
}

void UiRenderer::DrawImage(const UiImage& image, const CanvasRect& rect, Color tint) {
  Mode mode = kSolid;
  float radius = 0;
  if (image.sprite == "round") {
    mode = kRounded;
    // Round corners, not a round panel: big panels keep the corner size of a button.
    radius = std::min(0.3f * std::min(rect.w, rect.h), 48.f);
  } else if (image.sprite == "circle") {
    mode = kEllipse;
  } else if (image.sprite == "play") {
    mode = kPlay;
  } else if (image.sprite == "coin") {
    // A coin: a darker rim around a bright face.
    const Color c = Mul(image.color, tint);
    Shape(rect, Mul(c, {0.8f, 0.62f, 0.25f, 1}), kEllipse, 0);
    const float inset = std::min(rect.w, rect.h) * 0.13f;
    Shape({rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset}, c, kEllipse, 0);
    return;
  }
  Shape(rect, Mul(image.color, tint), mode, radius, image.filled ? image.fillAmount() : 1);
}

void UiRenderer::DrawSlider(const UiSlider& slider, const CanvasRect& rect, bool hasImage,
                            Color tint) {
  // A slider wired to its own fill image and handle is drawn by those; otherwise it gets a
  // plain track, fill and knob so a bare slider still shows its value.
  const float t = std::clamp(slider.normalizedValue(), 0.f, 1.f);
  const float radius = rect.h / 2;
  if (!hasImage) Shape(rect, Mul({0.1f, 0.1f, 0.15f, 0.75f}, tint), kRounded, radius);
  if (!slider.fill) Shape(rect, Mul({1, 0.78f, 0.2f, 1}, tint), kRounded, radius, t);
  if (!slider.handle) {
    const float d = rect.h * 1.5f;
    const CanvasRect knob{rect.x + rect.w * t - d / 2, rect.y + rect.h / 2 - d / 2, d, d};
    Shape(knob, Mul({1, 1, 1, 1}, tint), kEllipse, 0);
  }
}

void UiRenderer::DrawText(std::string_view text, const CanvasRect& rect, Vec2 scale, float fontSize,
                          bool bold, UiText::Align align, Color color) {
  if (text.empty() || color.a <= 0 || fontSize <= 0) return;
  const float sx = std::abs(scale.x), sy = std::abs(scale.y);
  if (sx < 1e-6f || sy < 1e-6f) return;
  // Lay out in the unscaled box, then squeeze into the scaled rect: a label that pops up by
  // its vertical scale grows from a line into full size.
  const float boxW = rect.w / sx, boxH = rect.h / sy;
  lines_.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    // Greedy word wrap at the box width; a single word wider than the box overflows.
    while (boxW > 0 && font_.Measure(paragraph, fontSize, bold) > boxW) {
      size_t cut = std::string_view::npos;
      for (size_t i = paragraph.find(' '); i != std::string_view::npos;
           i = paragraph.find(' ', i + 1)) {
        if (font_.Measure(paragraph.substr(0, i), fontSize, bold) > boxW) break;
        cut = i;
      }
      if (cut == std::string_view::npos || cut == 0) break;
      lines_.push_back(paragraph.substr(0, cut));
      paragraph = paragraph.substr(cut + 1);
    }
    lines_.push_back(paragraph);
    if (end == text.size()) break;
    start = end + 1;
  }
  const float lineHeight = font_.LineHeight(fontSize);
  const float top = (boxH - lineHeight * static_cast<float>(lines_.size())) / 2;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const float width = font_.Measure(lines_[i], fontSize, bold);
    float x = 0;
    if (align == UiText::Align::Center) x = (boxW - width) / 2;
    if (align == UiText::Align::Right) x = boxW - width;
    glyphs_.clear();
    font_.Layout(lines_[i], fontSize, bold, x,
                 top + font_.Ascent(fontSize) + lineHeight * static_cast<float>(i), glyphs_);
    for (const GlyphQuad& g : glyphs_) {
      Quad(rect.x + g.x0 * sx, rect.y + g.y0 * sy, rect.x + g.x1 * sx, rect.y + g.y1 * sy, g.u0,
           g.v0, g.u1, g.v1, color, kText, 0, 0, 0);
    }
  }
}

void UiRenderer::Visit(const SceneObject& object, Color tint) {
  if (!object.activeInHierarchy() || object.destroyPending()) return;
  const Turn outer = turn_;
  if (const auto* rect = object.GetComponent<UiRect>()) {
    const Vec2 scale = rect->canvasScale();
    // A zero scale here or above hides this widget and everything under it.
    if (scale.x == 0 || scale.y == 0) return;
    const CanvasRect r = rect->canvasRect();
    // A turned widget (a wobbling button) draws turned about its pivot, with everything below it.
    if (const float z = object.transform().localEulerAngles().z; z != 0) {
      turn_ = outer.About(r.x + rect->pivot.x * r.w, r.y + rect->pivot.y * r.h, z);
    }
    if (const auto* button = object.GetComponent<UiButton>(); button && button->enabled()) {
      if (!button->interactable) {
        tint = Mul(tint, kDimmed);
      } else if (button->pressed()) {
        tint = Mul(tint, kPressed);
      }
    }
    const auto* image = object.GetComponent<UiImage>();
    if (image && image->enabled()) DrawImage(*image, r, tint);
    if (const auto* slider = object.GetComponent<UiSlider>(); slider && slider->enabled()) {
      DrawSlider(*slider, r, image != nullptr, tint);
    }
    if (const auto* text = object.GetComponent<UiText>(); text && text->enabled()) {
      DrawText(text->text, r, scale, text->fontSize, text->bold, text->align,
               Mul(text->color, tint));
    }
  }
  for (const Transform* child : object.transform().children()) Visit(child->object(), tint);
  turn_ = outer;
}

void UiRenderer::Draw(Engine& engine, const std::vector<OverlayItem>& overlay) {
  batch_.clear();
  runs_.clear();
  {
    // The viewport is the 1080-unit-wide canvas: two of its pixels, in canvas units.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    edge_ = viewport[2] > 0 ? 2 * 1080.f / static_cast<float>(viewport[2]) : 4;
  }
  // Under an overlay that hides the whole canvas (a full-screen advert) nothing else is drawn.
  const std::ptrdiff_t cover = CoveringItem(overlay);
  if (cover < 0) DrawGame(engine);
  for (size_t i = cover < 0 ? 0 : static_cast<size_t>(cover); i < overlay.size(); ++i) {
    const OverlayItem& item = overlay[i];
    const float radius = item.radius > 0 ? item.radius : 0.25f * std::min(item.rect.w, item.rect.h);
    switch (item.shape) {
      case OverlayItem::Shape::Rect:
        Shape(item.rect, item.color, kSolid, 0);
        break;
      case OverlayItem::Shape::Rounded:
        Shape(item.rect, item.color, kRounded, radius);
        break;
      case OverlayItem::Shape::Circle:
        Shape(item.rect, item.color, kEllipse, 0);
        break;
    }
    if (!item.text.empty()) {
      DrawText(item.text, item.rect, {1, 1}, item.fontSize, item.bold, item.align, item.textColor);
    }
  }
  Submit();
}

void UiRenderer::DrawGame(Engine& engine) {
  for (const auto& object : engine.objects()) {
    if (!object->transform().parent()) Visit(*object, {1, 1, 1, 1});
  }
  for (const UiSystem::ImmediateItem& item : engine.System<UiSystem>().immediateItems()) {
    if (item.isButton) {
      const CanvasRect& r = item.rect;
      Shape(r, {0.9f, 0.9f, 0.95f, 0.9f}, kRounded, 14);
      const CanvasRect inner{r.x + 4, r.y + 4, r.w - 8, r.h - 8};
      Shape(inner,
            item.pressed ? Color{0.15f, 0.15f, 0.2f, 0.95f} : Color{0.25f, 0.27f, 0.35f, 0.95f},
            kRounded, 11);
      DrawText(item.text, r, {1, 1}, std::clamp(r.h * 0.45f, 18.f, 52.f), true,
               UiText::Align::Center, {1, 1, 1, 1});
    } else {
      DrawText(item.text, item.rect, {1, 1}, std::clamp(item.rect.h * 0.6f, 18.f, 56.f), false,
               UiText::Align::Left, {1, 1, 1, 1});
    }
  }
}

void UiRenderer::Warm() {
  // One pixel of each kind, drawn with the frame's own state: a software rasteriser builds its
  // code for a program when it first draws with it, which would otherwise stall the first frames
  // that show a coin, a rounded button or a play sign.
  batch_.clear();
  runs_.clear();
  for (int mode = 0; mode < kModes; ++mode) {
    Quad(0, 0, 1, 1, 0, 0, 1, 1, {0, 0, 0, 0}, static_cast<Mode>(mode), 1, 1, 0);
  }
  // And the plain one drawn opaque, without blending (the frame is cleared before it is shown).
  Quad(0, 0, 1, 1, 0, 0, 1, 1, {0, 0, 0, 1}, kSolid, 1, 1, 0);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  Submit();
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissor) glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::Submit() {
  if (batch_.empty()) return;

  const size_t quads = batch_.size() / 4;
  glBindVertexArray(vao_);
  if (indexData_.size() < quads * 6) {
    // The index pattern only ever grows; it is uploaded when it does.
    const size_t have = indexData_.size() / 6;
    for (size_t q = have; q < quads * 2; ++q) {
      const auto b = static_cast<uint32_t>(q * 4);
      indexData_.insert(indexData_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    indices_.Upload(indexData_.data(), indexData_.size() * sizeof(uint32_t));
  }
  vertices_.Upload(batch_.data(), batch_.size() * sizeof(Vertex));

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUseProgram(programs_[kText].id());
  glUniform1i(uAtlas_, 0);
  bool blending = true;
  for (const Run& run : runs_) {
    if (run.opaque == blending) {
      blending = !run.opaque;
      if (blending) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
    }
    glUseProgram(programs_[run.mode].id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.first * 6 * sizeof(uint32_t)));
  }
  glEnable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace slap::desktop
