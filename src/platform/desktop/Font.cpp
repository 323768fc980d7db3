/*
 * Load packs the regular face (index 0) and the bold one (index 1) into a single atlas and records
 * each glyph's box and metrics in pixels at kBakeSize. Measure and Layout then walk a string
 * through the same NextCodepoint and Find and scale by size / kBakeSize, so a measured width
 * matches the distance Layout advances. Load has to succeed first, because until then the glyph
 * tables hold zeros.
 */
#include "platform/desktop/Font.h"

#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace slap::desktop {

namespace {

constexpr const char* kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so the font parser is never handed a null buffer.
  return !out.empty();
}

}  // namespace

// The caller ensures i < text.size(); each call consumes at least one byte, so loops over a string
// end. The bytes E2 80 94 give 2, then 2 * 64 + 0 = 128, then 128 * 64 + 20 = 8212, which is
// 0x2014.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return '?';
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so C3 followed by 'A' reads as '?' and then 'A'.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

bool Font::Load(std::string& error) {
  for (int f = 0; f < 2; ++f) {
    if (!ReadFile(kFontFiles[f], faces_[f].file)) {
      error = std::string("cannot read the font ") + kFontFiles[f] +
              " (install the Debian package fonts-dejavu-core)";
      return false;
    }
  }
  atlas_.assign(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
  stbtt_pack_context pack;
  // Two pixels of padding keep filtered sampling from picking up a neighbouring glyph.
  if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr)) {
    error = "cannot start packing the font atlas";
    return false;
  }
  // Without oversampling a box in the atlas is exactly the glyph's size at kBakeSize, which Layout
  // relies on for its quads.
  stbtt_PackSetOversampling(&pack, 1, 1);
  for (int f = 0; f < 2; ++f) {
    stbtt_packedchar chars[224];
    if (!stbtt_PackFontRange(&pack, faces_[f].file.data(), 0, kBakeSize, 32, 224, chars)) {
      error = std::string("the font atlas is too small for ") + kFontFiles[f];
      stbtt_PackEnd(&pack);
      return false;
    }
    for (int c = 0; c < 224; ++c) {
      const stbtt_packedchar& p = chars[c];
      faces_[f].glyphs[static_cast<size_t>(c)] = {p.x0,   p.y0,   p.x1,      p.y1,
                                                  p.xoff, p.yoff, p.xadvance};
    }
    // These code points lie outside the contiguous range above, so each is packed as a range of
    // one.
    for (size_t e = 0; e < kExtraCodepoints.size(); ++e) {
      stbtt_packedchar p{};
      if (!stbtt_PackFontRange(&pack, faces_[f].file.data(), 0, kBakeSize,
                               static_cast<int>(kExtraCodepoints[e]), 1, &p)) {
        error = std::string("the font atlas is too small for ") + kFontFiles[f];
        stbtt_PackEnd(&pack);
        return false;
      }
      faces_[f].extras[e] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance};
    }
  }
  stbtt_PackEnd(&pack);

  stbtt_fontinfo info;
  // The regular face's metrics serve both faces; if this fails, the defaults in the header stay
  // and Load still succeeds.
  if (stbtt_InitFont(&info, faces_[0].file.data(), 0)) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // At a pixel height of 1 the metrics become fractions of the size. The descent is negative, so
    // subtracting it below adds to the line height.
    const float scale = stbtt_ScaleForPixelHeight(&info, 1);
    ascent_ = static_cast<float>(ascent) * scale;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  }
  return true;
}

const Font::Glyph* Font::Find(const Face& face, uint32_t codepoint) const {
  // Checked first, as the range test below would turn these into '?'.
  for (size_t e = 0; e < kExtraCodepoints.size(); ++e) {
    if (codepoint == kExtraCodepoints[e]) return &face.extras[e];
  }
  // 'A' (65) uses slot 33, while a newline (10) becomes '?' (63) and uses slot 31.
  if (codepoint < 32 || codepoint > 255) codepoint = '?';
  return &face.glyphs[codepoint - 32];
}

float Font::Measure(std::string_view text, float size, bool bold) const {
  const Face& face = faces_[bold ? 1 : 0];
  const float scale = size / kBakeSize;
  float width = 0;
  for (size_t i = 0; i < text.size();) {
    width += Find(face, NextCodepoint(text, i))->xadvance * scale;
  }
  return width;
}

void Font::Layout(std::string_view text, float size, bool bold, float x, float baseline,
                  std::vector<GlyphQuad>& out) const {
  const Face& face = faces_[bold ? 1 : 0];
  const float scale = size / kBakeSize;
  const float iw = 1.0f / kAtlasWidth, ih = 1.0f / kAtlasHeight;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = *Find(face, NextCodepoint(text, i));
    // A glyph without width, such as a space, adds no quad but still advances x.
    if (g.x1 > g.x0) {
      const float gx = x + g.xoff * scale;
      // With y down, a negative yoff puts the top above the baseline: at size 36 the scale is 0.5,
      // so -50 means 25 units up.
      const float gy = baseline + g.yoff * scale;
      out.push_back({gx, gy, gx + static_cast<float>(g.x1 - g.x0) * scale,
                     gy + static_cast<float>(g.y1 - g.y0) * scale, g.x0 * iw, g.y0 * ih, g.x1 * iw,
                     g.y1 * ih});
    }
    x += g.xadvance * scale;
  }
}

}  // namespace slap::desktop
