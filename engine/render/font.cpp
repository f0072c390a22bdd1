#include "engine/render/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/render/font_bake.h"

namespace engine {

// stb_truetype keeps a raw pointer to the font bytes in here, so data_ must stay alive and unmoved
// once stbtt_InitFont has run.
struct Font::Info {
  stbtt_fontinfo font;
};

namespace {

// The glyphs the game shows: every text in its assets and code is printable ASCII (letters, digits,
// the money and percent signs). The atlas is part of every download of the browser build, so it holds
// no more; `keltrona check` and a test over the sources fail on a text that would need another.
std::vector<uint32_t> Charset() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  return set;
}

// Everything Build depends on besides the font's bytes; a change to any of it makes old bakes stale.
// Bump kBuilderVersion when the packing or rasterising changes.
uint64_t Recipe() {
  constexpr uint64_t kBuilderVersion = 2;  // 2: kerning kept in the bake
  std::vector<uint8_t> bytes;
  auto put = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(kBuilderVersion);
  put(std::bit_cast<uint32_t>(Font::kAtlasSize));
  put(std::bit_cast<uint32_t>(Font::kSpread));
  for (uint32_t cp : Charset()) put(cp);
  return FontFileHash(bytes);
}

// The rest of an open file in one read (a font is a megabyte; reading it a character at a time shows).
std::vector<uint8_t> ReadWhole(std::ifstream& in, const std::string& what) {
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which the check below turns into an error. An empty file passes as
  // an empty vector, and Load then refuses it as a font.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw std::runtime_error(what + ": cannot be read");
  }
  return bytes;
}

// A function-local static exists from its first use, so the folder can be set during static
// initialisation too.
std::string& BakedFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

// Needs i < s.size(). Each path moves i forward by at least one, so loops over malformed text
// still end. Example: E2 82 AC has a three-byte lead giving 0x02, then (0x02 << 6) | 0x02 = 0x82,
// then (0x82 << 6) | 0x2C = 0x20AC, and i moves by 3.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The sequence runs past the end, so what is left of the string becomes one U+FFFD.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      // Stops on the offending byte rather than past it, so that byte is decoded afresh: C3 41 42
      // gives U+FFFD, then 'A', then 'B'.
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Defined here because unique_ptr needs the complete Info to destroy it, and the header only
// declares it.
Font::~Font() = default;

void Font::SetBakedFolder(std::string folder) { BakedFolder() = std::move(folder); }

std::string Font::BakedPathFor(const std::string& folder, const std::string& fontPath) {
  return folder + "/" + std::filesystem::path(fontPath).stem().string() + kBakedFontEnding;
}

const Font& Font::Default() {
  // The initialiser runs once, even with several threads calling. If Load throws, the static stays
  // unset and the next call tries again.
  static std::unique_ptr<Font> font = [] {
    const char* overridePath = std::getenv("KELTRONA_FONT");
    // An empty KELTRONA_FONT counts as unset.
    const std::string path = overridePath && *overridePath ? overridePath : kDefaultFontPath;
    return Load(path, BakedFolder().empty() ? std::string() : BakedPathFor(BakedFolder(), path));
  }();
  return *font;
}

std::unique_ptr<Font> Font::Load(const std::string& path, const std::string& bakedAtlas) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (!in && !bakedAtlas.empty() && std::filesystem::exists(bakedAtlas, ec)) {
    // The browser build ships the baked atlas alone (the font file is a third of its download): the
    // bake holds every metric and kerning pair the game reads.
    std::ifstream bakedIn(bakedAtlas, std::ios::binary);
    if (!bakedIn) throw std::runtime_error("baked font " + bakedAtlas + ": cannot be opened");
    std::unique_ptr<Font> font(new Font());
    font->path_ = path;
    BakedFont baked = ReadBakedFont(ReadWhole(bakedIn, "baked font " + bakedAtlas), bakedAtlas);
    font->fontHash_ = baked.fontHash;
    font->fontSize_ = baked.fontSize;
    if (baked.recipe != Recipe()) {
      throw std::runtime_error("baked font " + bakedAtlas + " was baked by another version of the atlas builder, and " +
                               path + " is not there to build it from (rebake it with 'keltrona bake-font')");
    }
    font->Adopt(std::move(baked), bakedAtlas);
    return font;
  }
  if (!in) {
    throw std::runtime_error("font not found: " + path +
                             (path == kDefaultFontPath ? " (install the fonts-dejavu-core package)" : ""));
  }
  std::unique_ptr<Font> font(new Font());
  font->path_ = path;
  font->data_ = ReadWhole(in, path);
  font->info_ = std::make_unique<Info>();
  const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info_->font, font->data_.data(), offset)) {
    throw std::runtime_error("not a TrueType font: " + path);
  }
  font->fontHash_ = FontFileHash(font->data_);
  font->fontSize_ = font->data_.size();
  if (!bakedAtlas.empty() && std::filesystem::exists(bakedAtlas, ec)) {
    std::ifstream bakedIn(bakedAtlas, std::ios::binary);
    if (!bakedIn) throw std::runtime_error("baked font " + bakedAtlas + ": cannot be opened");
    const std::vector<uint8_t> bytes = ReadWhole(bakedIn, "baked font " + bakedAtlas);
    if (font->Adopt(ReadBakedFont(bytes, bakedAtlas), bakedAtlas)) return font;
  }
  font->Build();
  return font;
}

bool Font::Adopt(BakedFont&& b, const std::string& bakedPath) {
  if (b.fontSize != fontSize_ || b.fontHash != fontHash_) {
    Log("font: " + bakedPath + " was baked from another font file than " + path_ +
        "; building the atlas (rebake it with 'keltrona bake-font')");
    return false;
  }
  if (b.recipe != Recipe()) {
    Log("font: " + bakedPath + " was baked by another version of the atlas builder; building the atlas (rebake it with 'keltrona bake-font')");
    return false;
  }
  scale_ = b.scale;
  ascent_ = b.ascent;
  descent_ = b.descent;
  lineHeight_ = b.lineHeight;
  glyphs_ = std::move(b.glyphs);
  fallback_ = b.fallback;
  atlas_ = std::move(b.atlas);
  kerning_ = std::move(b.kerning);
  fromBaked_ = true;
  return true;
}

std::vector<uint8_t> Font::Bake() const {
  BakedFont b;
  b.recipe = Recipe();
  b.fontSize = fontSize_;
  b.fontHash = fontHash_;
  b.scale = scale_;
  b.ascent = ascent_;
  b.descent = descent_;
  b.lineHeight = lineHeight_;
  b.glyphs = glyphs_;
  b.fallback = static_cast<uint32_t>(fallback_);
  b.atlas = atlas_;
  b.kerning = kerning_;
  return WriteBakedFont(b);
}

void Font::Build() {
  stbtt_fontinfo& f = info_->font;
  scale_ = stbtt_ScaleForPixelHeight(&f, kAtlasSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale_;
  descent_ = static_cast<float>(descent) * scale_;
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale_;

  // Rasterise each glyph's distance field and pack the fields in shelves.
  constexpr int kAtlasWidth = 1024;
  constexpr int kPad = static_cast<int>(kSpread);
  constexpr unsigned char kOnEdge = 128;
  constexpr float kDistanceScale = 128.0f / kSpread;
  struct Bitmap {
    Glyph glyph;
    int w = 0, h = 0, x = 0, y = 0;
    unsigned char* pixels = nullptr;
  };
  std::vector<Bitmap> bitmaps;
  int penX = 8 + 8, penY = 0, shelf = 8;  // the first 16 x 8 pixels hold the solid block
  for (uint32_t cp : Charset()) {
    const int index = stbtt_FindGlyphIndex(&f, static_cast<int>(cp));
    if (index == 0 && cp != ' ') continue;
    Bitmap b;
    b.glyph.codepoint = cp;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f, index, &advance, &bearing);
    b.glyph.advance = static_cast<float>(advance) * scale_;
    int xoff = 0, yoff = 0;
    b.pixels = stbtt_GetGlyphSDF(&f, scale_, index, kPad, kOnEdge, kDistanceScale, &b.w, &b.h, &xoff, &yoff);
    if (b.pixels) {
      if (penX + b.w + 1 > kAtlasWidth) {
        penX = 0;
        penY += shelf + 1;
        shelf = 0;
      }
      b.x = penX;
      b.y = penY;
      penX += b.w + 1;
      shelf = std::max(shelf, b.h);
      b.glyph.visible = true;
      b.glyph.boxMin = Vec2(static_cast<float>(xoff), static_cast<float>(-yoff - b.h));
      b.glyph.boxMax = Vec2(static_cast<float>(xoff + b.w), static_cast<float>(-yoff));
    }
    bitmaps.push_back(b);
  }
  int height = 1;
  while (height < penY + shelf + 1) height *= 2;
  atlas_.width = kAtlasWidth;
  atlas_.height = height;
  atlas_.pixels.assign(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(height), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) atlas_.pixels[static_cast<size_t>(y) * kAtlasWidth + static_cast<size_t>(x)] = 255;
  }
  atlas_.solidUv = Vec2(8.0f / kAtlasWidth, 4.0f / static_cast<float>(height));
  const Vec2 texel(1.0f / kAtlasWidth, 1.0f / static_cast<float>(height));
  for (Bitmap& b : bitmaps) {
    if (b.pixels) {
      for (int row = 0; row < b.h; ++row) {
        std::copy_n(b.pixels + static_cast<ptrdiff_t>(row) * b.w, b.w,
                    atlas_.pixels.begin() + static_cast<ptrdiff_t>(b.y + row) * kAtlasWidth + b.x);
      }
      stbtt_FreeSDF(b.pixels, nullptr);
      b.glyph.uvMin = Vec2(static_cast<float>(b.x), static_cast<float>(b.y)) * texel;
      b.glyph.uvMax = Vec2(static_cast<float>(b.x + b.w), static_cast<float>(b.y + b.h)) * texel;
    }
    glyphs_.push_back(b.glyph);
  }
  std::sort(glyphs_.begin(), glyphs_.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  auto q = std::find_if(glyphs_.begin(), glyphs_.end(), [](const Glyph& g) { return g.codepoint == '?'; });
  fallback_ = q == glyphs_.end() ? 0 : static_cast<size_t>(q - glyphs_.begin());
  // Every pair of the set that the font kerns, at the atlas size, sorted by (left, right).
  kerning_.clear();
  for (const Glyph& left : glyphs_) {
    for (const Glyph& right : glyphs_) {
      const int k = stbtt_GetCodepointKernAdvance(&f, static_cast<int>(left.codepoint), static_cast<int>(right.codepoint));
      if (k != 0) kerning_.push_back({left.codepoint, right.codepoint, static_cast<float>(k) * scale_});
    }
  }
}

bool Font::Has(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
  return it != glyphs_.end() && it->codepoint == codepoint;
}

// Relies on a non-empty table and a fallback_ inside it; Build and ReadBakedFont each see to both.
const Glyph& Font::GlyphFor(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
  if (it != glyphs_.end() && it->codepoint == codepoint) return *it;
  return glyphs_[fallback_];
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  const auto it = std::lower_bound(kerning_.begin(), kerning_.end(), KernPair{left, right, 0.0f}, [](const KernPair& a, const KernPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  if (it == kerning_.end() || it->left != left || it->right != right) return 0.0f;
  return it->advance * size / kAtlasSize;
}

// FrameBuilder::AddUi moves its pen by the same kerning and advances; change both together, or
// centred and right-aligned text shifts.
float Font::LineWidth(std::string_view line, float size) const {
  float width = 0.0f;
  uint32_t previous = 0;
  for (size_t i = 0; i < line.size();) {
    const uint32_t cp = NextCodepoint(line, i);
    if (cp == '\n') break;
    if (previous) width += Kerning(previous, cp, size);
    width += GlyphFor(cp).advance * size / kAtlasSize;
    previous = cp;
  }
  return width;
}

// Empty text still measures one line high, and a trailing line break adds an empty line: "a\n"
// counts as two.
Vec2 Font::Measure(std::string_view text, float size) const {
  float widest = 0.0f;
  int lines = 1;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, LineWidth(text.substr(start, end == std::string_view::npos ? text.npos : end - start), size));
    if (end == std::string_view::npos) break;
    ++lines;
    start = end + 1;
  }
  return Vec2(widest, LineHeight(size) * static_cast<float>(lines));
}

}  // namespace engine
