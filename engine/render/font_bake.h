#pragma once
// The baked font atlas: what Font::Build makes from a TrueType file (metrics, glyph table and the
// distance-field atlas), as bytes that load in a millisecond instead of rasterising every glyph at
// each start. The file names the font it came from (its size and a hash of its bytes) and the recipe
// that made it, so a baked atlas of another font or of an older builder is never used by mistake.
//
// Layout, little-endian: "KFNT", format (u32), recipe (u64), font size (u64), font hash (u64),
// scale, ascent, descent, line height (f32), glyph count and fallback index (u32), each glyph
// (codepoint u32, advance f32, box min/max and uv min/max 8 x f32, visible u32), kerning pair count
// (u32) and each pair (left and right codepoints u32, advance f32) sorted, atlas width and
// height (u32), solid uv (2 x f32), then width x height atlas bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace engine {

struct BakedFont {
  uint64_t recipe = 0;
  uint64_t fontSize = 0;
  uint64_t fontHash = 0;
  float scale = 1.0f, ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;
  std::vector<Glyph> glyphs;  // sorted by codepoint
  uint32_t fallback = 0;
  FontAtlas atlas;
  std::vector<KernPair> kerning;  // sorted by (left, right)
};

inline constexpr const char* kBakedFontEnding = ".atlas";

// A hash of a font file's bytes: the same on every machine.
uint64_t FontFileHash(std::span<const uint8_t> bytes);

std::vector<uint8_t> WriteBakedFont(const BakedFont& baked);
// Reads and checks the layout; std::runtime_error naming `displayName` and what is wrong in it.
BakedFont ReadBakedFont(std::span<const uint8_t> bytes, const std::string& displayName);

}  // namespace engine
