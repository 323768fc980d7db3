// DejaVu Sans (regular and bold) rasterised once into one coverage atlas with stb_truetype, and
// the layout of a string into glyph quads. Sizes are in the caller's units per em-height.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slap::desktop {

struct GlyphQuad {
  float x0, y0, x1, y1;  // top-left origin, y down
  float u0, v0, u1, v1;
};

class Font {
 public:
  static constexpr int kAtlasWidth = 2048;
  static constexpr int kAtlasHeight = 1024;
  static constexpr float kBakeSize = 72;  // pixel height the atlas was rasterised at

  // Loads both faces and fills the atlas. On failure `error` names the missing file and the
  // package that provides it.
  bool Load(std::string& error);
  // The atlas pixels (one byte of coverage each), handed over once for upload.
  std::vector<uint8_t> TakeAtlas() { return std::move(atlas_); }

  // Advance width of a UTF-8 string at `size` (em height in the caller's units).
  float Measure(std::string_view text, float size, bool bold) const;
  // Glyph quads of one line with its baseline at (x, baseline).
  void Layout(std::string_view text, float size, bool bold, float x, float baseline,
              std::vector<GlyphQuad>& out) const;
  // Distance from the top of a line box to its baseline, and the line height, at `size`.
  float Ascent(float size) const { return ascent_ * size; }
  float LineHeight(float size) const { return lineHeight_ * size; }

 private:
  struct Glyph {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  // Punctuation beyond Latin-1 that our own texts use (the advert overlay's dash).
  static constexpr std::array<uint32_t, 3> kExtraCodepoints = {0x2013, 0x2014, 0x2026};
  struct Face {
    std::vector<uint8_t> file;
    std::array<Glyph, 224> glyphs{};  // code points 32..255
    std::array<Glyph, kExtraCodepoints.size()> extras{};
  };
  const Glyph* Find(const Face& face, uint32_t codepoint) const;

  Face faces_[2];
  std::vector<uint8_t> atlas_;
  float ascent_ = 0.8f;
  float lineHeight_ = 1.2f;
};

// Decodes one code point of UTF-8 at `i`, advancing it; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace slap::desktop
