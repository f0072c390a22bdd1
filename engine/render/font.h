#pragma once
// Font: DejaVu Sans (or another TrueType file) with its glyph metrics for measuring text, and a
// signed-distance atlas for drawing it crisp at any size. Sizes are the font's pixel height (ascent
// to descent) in whatever units the caller draws in.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
  uint32_t codepoint = 0;
  float advance = 0.0f;  // at the atlas size
  Vec2 boxMin{0.0f};     // quad from the pen on the baseline, y up, at the atlas size
  Vec2 boxMax{0.0f};
  Vec2 uvMin{0.0f};      // atlas texture coordinates (v down: row 0 is the top)
  Vec2 uvMax{0.0f};
  bool visible = false;  // has a quad to draw (space has none)
};

// A kerning pair: the advance between two characters moves by `advance` (at the atlas size).
struct KernPair {
  uint32_t left = 0;
  uint32_t right = 0;
  float advance = 0.0f;
};

struct FontAtlas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // one byte each: 128 on a glyph's edge, more inside
  Vec2 solidUv{0.0f};           // a point well inside a solid block; kept in the baked file, no drawing reads it
};

struct BakedFont;

class Font {
 public:
  // The default font; KELTRONA_FONT may name another file. Loaded once; an error when missing.
  static const Font& Default();
  // Where Default() looks for its baked atlas ("<folder>/<font file stem>.atlas"); set before the
  // first Default(). Without a folder, or with no baked atlas there, the atlas is built.
  static void SetBakedFolder(std::string folder);
  static std::string BakedPathFor(const std::string& folder, const std::string& fontPath);
  // Reads a TrueType file; std::runtime_error naming the file when it is missing or not a font.
  // With bakedAtlas naming a file that exists, its atlas is taken instead of building one when it
  // was baked from these very font bytes by this recipe (else it is built, and the log says why);
  // a baked file that is broken is an error naming it. When the font file is not there but the baked
  // atlas is (the browser build), the bake is taken alone.
  static std::unique_ptr<Font> Load(const std::string& path, const std::string& bakedAtlas = "");
  ~Font();

  // The atlas and metrics as a baked file's bytes (engine/render/font_bake.h).
  std::vector<uint8_t> Bake() const;
  // Whether the atlas came from a baked file rather than from rasterising.
  bool FromBakedAtlas() const { return fromBaked_; }

  static constexpr float kAtlasSize = 48.0f;  // pixel height the glyphs are rasterised at
  static constexpr float kSpread = 6.0f;      // atlas pixels of distance on each side of an edge

  // Metrics at a size.
  float Ascent(float size) const { return ascent_ * size / kAtlasSize; }
  float Descent(float size) const { return descent_ * size / kAtlasSize; }  // negative
  float LineHeight(float size) const { return lineHeight_ * size / kAtlasSize; }
  // Width of the widest line and the height of all lines ('\n' breaks lines).
  Vec2 Measure(std::string_view utf8, float size) const;
  float LineWidth(std::string_view utf8Line, float size) const;
  // Whether the atlas holds a glyph for the character.
  bool Has(uint32_t codepoint) const;
  // The glyph for a character ('?' for one the atlas lacks).
  const Glyph& GlyphFor(uint32_t codepoint) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;

  const FontAtlas& Atlas() const { return atlas_; }
  const std::string& Path() const { return path_; }

 private:
  Font() = default;
  void Build();
  bool Adopt(BakedFont&& baked, const std::string& bakedPath);

  std::string path_;
  std::vector<uint8_t> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float scale_ = 1.0f;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::vector<Glyph> glyphs_;  // sorted by codepoint
  size_t fallback_ = 0;
  FontAtlas atlas_;
  std::vector<KernPair> kerning_;  // sorted by (left, right)
  uint64_t fontHash_ = 0;
  uint64_t fontSize_ = 0;  // of the font file (the bake names it)
  bool fromBaked_ = false;
};

// Decodes one UTF-8 character at text[i] and moves i past it; malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
