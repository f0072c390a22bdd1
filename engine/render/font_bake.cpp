#include "engine/render/font_bake.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/data/asset_source.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'K', 'F', 'N', 'T'};
constexpr uint32_t kFormat = 2;  // 2: kerning pairs
// Bigger than any atlas the builder makes, small enough that a broken size cannot ask for gigabytes.
constexpr uint32_t kMaxSide = 8192;
// Bounds the glyph table to 65536 x 44 = 2,883,584 bytes.
constexpr uint32_t kMaxGlyphs = 65536;

// Writes integers low byte first by shifting, so the host's byte order does not matter: U32(1)
// gives 01 00 00 00. Floats go out as their bit patterns and come back exactly.
class Writer {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void V2(const Vec2& v) {
    F32(v.x);
    F32(v.y);
  }
  std::vector<uint8_t> bytes;
};

// A cursor over bytes it does not own. It holds the name by reference too, so both must outlive
// it. at_ stays within the span because reads call Need before moving it.
class Reader {
 public:
  Reader(std::span<const uint8_t> b, const std::string& name) : bytes_(b), name_(name) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("baked font " + name_ + ": " + what + " (at byte " + std::to_string(at_) +
                             "; rebake it with 'keltrona bake-font')");
  }
  void Need(size_t n, const char* what) const {
    // Subtracting cannot wrap, as at_ is at most the size, whereas at_ + n could overflow for a
    // huge n.
    if (bytes_.size() - at_ < n) Fail(std::string("truncated in the ") + what);
  }
  uint32_t U32(const char* what) {
    Need(4, what);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
    at_ += 4;
    return v;
  }
  uint64_t U64(const char* what) {
    Need(8, what);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
    at_ += 8;
    return v;
  }
  float F32(const char* what) {
    const float v = std::bit_cast<float>(U32(what));
    // Keeps NaN and infinity out of the metrics and boxes. The cursor has already moved, so the
    // reported position is just after the value.
    if (!std::isfinite(v)) Fail(std::string("the ") + what + " is not a finite number");
    return v;
  }
  Vec2 V2(const char* what) {
    // x is read in its own statement because the order in which call arguments are evaluated is
    // not fixed.
    const float x = F32(what);
    return Vec2(x, F32(what));
  }
  std::span<const uint8_t> Take(size_t n, const char* what) {
    Need(n, what);
    const auto s = bytes_.subspan(at_, n);
    at_ += n;
    return s;
  }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const uint8_t> bytes_;
  const std::string& name_;
  size_t at_ = 0;
};

}  // namespace

// Baked files store results of this function, so changing its steps makes Adopt refuse the
// existing ones until they are rebaked.
uint64_t FontFileHash(std::span<const uint8_t> bytes) {
  // FNV-1a over little-endian 8-byte words, then the tail bytes: a font is read at every start, so
  // word steps keep this well under a millisecond.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w = 0;
    for (int k = 0; k < 8; ++k) w |= static_cast<uint64_t>(bytes[i + static_cast<size_t>(k)]) << (8 * k);
    h = (h ^ w) * kPrime;
    // Multiplying carries differences only towards the high bits; this folds them back into the
    // low ones before the next word.
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
  // Mixes in the length as well. Empty input skips both loops and returns the starting value.
  return h ^ (bytes.size() * kPrime);
}

std::vector<uint8_t> WriteBakedFont(const BakedFont& b) {
  Writer w;
  w.bytes.reserve(128 + b.glyphs.size() * 44 + b.atlas.pixels.size());
  for (char c : kMagic) w.bytes.push_back(static_cast<uint8_t>(c));
  w.U32(kFormat);
  w.U64(b.recipe);
  w.U64(b.fontSize);
  w.U64(b.fontHash);
  w.F32(b.scale);
  w.F32(b.ascent);
  w.F32(b.descent);
  w.F32(b.lineHeight);
  w.U32(static_cast<uint32_t>(b.glyphs.size()));
  w.U32(b.fallback);
  for (const Glyph& g : b.glyphs) {
    w.U32(g.codepoint);
    w.F32(g.advance);
    w.V2(g.boxMin);
    w.V2(g.boxMax);
    w.V2(g.uvMin);
    w.V2(g.uvMax);
    w.U32(g.visible ? 1 : 0);
  }
  w.U32(static_cast<uint32_t>(b.kerning.size()));
  for (const KernPair& k : b.kerning) {
    w.U32(k.left);
    w.U32(k.right);
    w.F32(k.advance);
  }
  w.U32(static_cast<uint32_t>(b.atlas.width));
  w.U32(static_cast<uint32_t>(b.atlas.height));
  w.V2(b.atlas.solidUv);
  w.bytes.insert(w.bytes.end(), b.atlas.pixels.begin(), b.atlas.pixels.end());
  return w.bytes;
}

BakedFont ReadBakedFont(std::span<const uint8_t> bytes, const std::string& displayName) {
  Reader r(bytes, displayName);
  const auto magic = r.Take(4, "header");
  if (std::memcmp(magic.data(), kMagic, 4) != 0) r.Fail("not a baked font (it does not start with 'KFNT')");
  const uint32_t format = r.U32("header");
  if (format != kFormat) r.Fail("format " + std::to_string(format) + " is not the one this build reads (" + std::to_string(kFormat) + ")");
  BakedFont b;
  b.recipe = r.U64("header");
  b.fontSize = r.U64("header");
  b.fontHash = r.U64("header");
  b.scale = r.F32("scale");
  b.ascent = r.F32("ascent");
  b.descent = r.F32("descent");
  b.lineHeight = r.F32("line height");
  const uint32_t count = r.U32("glyph count");
  if (count == 0 || count > kMaxGlyphs) r.Fail("a glyph count of " + std::to_string(count));
  b.fallback = r.U32("fallback glyph");
  if (b.fallback >= count) r.Fail("the fallback glyph " + std::to_string(b.fallback) + " is not one of the " + std::to_string(count));
  r.Need(static_cast<size_t>(count) * 44, "glyph table");
  b.glyphs.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    Glyph& g = b.glyphs[i];
    g.codepoint = r.U32("glyph table");
    if (i > 0 && g.codepoint <= b.glyphs[i - 1].codepoint) r.Fail("the glyph table is not sorted by character");
    g.advance = r.F32("glyph table");
    g.boxMin = r.V2("glyph table");
    g.boxMax = r.V2("glyph table");
    g.uvMin = r.V2("glyph table");
    g.uvMax = r.V2("glyph table");
    const uint32_t visible = r.U32("glyph table");
    if (visible > 1) r.Fail("a glyph's visible flag is " + std::to_string(visible));
    g.visible = visible == 1;
  }
  const uint32_t pairs = r.U32("kerning pair count");
  if (pairs > kMaxGlyphs * 64u) r.Fail("a kerning pair count of " + std::to_string(pairs));
  r.Need(static_cast<size_t>(pairs) * 12, "kerning table");
  b.kerning.resize(pairs);
  for (uint32_t i = 0; i < pairs; ++i) {
    KernPair& k = b.kerning[i];
    k.left = r.U32("kerning table");
    k.right = r.U32("kerning table");
    k.advance = r.F32("kerning table");
    if (i > 0 && (k.left < b.kerning[i - 1].left || (k.left == b.kerning[i - 1].left && k.right <= b.kerning[i - 1].right))) {
      r.Fail("the kerning table is not sorted by pair");
    }
  }
  const uint32_t width = r.U32("atlas size");
  const uint32_t height = r.U32("atlas size");
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    r.Fail("an atlas of " + std::to_string(width) + " x " + std::to_string(height));
  }
  b.atlas.width = static_cast<int>(width);
  b.atlas.height = static_cast<int>(height);
  b.atlas.solidUv = r.V2("solid uv");
  const size_t pixels = static_cast<size_t>(width) * height;
  const auto data = r.Take(pixels, "atlas pixels");
  if (r.Left() != 0) r.Fail(std::to_string(r.Left()) + " bytes more than the atlas needs");
  b.atlas.pixels.assign(data.begin(), data.end());
  return b;
}

namespace {

// `keltrona check` reads every file under assets/: a baked font must at least be whole.
std::shared_ptr<BakedFont> LoadBakedFontAsset(const AssetSource& source) {
  const std::string& bytes = source.Bytes();
  // The parsed font copies its glyphs and pixels, so it does not depend on the source's bytes
  // afterwards. Layout errors are passed on through the source's own Fail.
  try {
    return std::make_shared<BakedFont>(
        ReadBakedFont({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, source.DisplayName()));
  } catch (const std::runtime_error& e) {
    source.Fail(e.what());
  }
}

}  // namespace

// Font::Load does not come through here; it reads its baked file directly.
KELTRONA_REGISTER_ASSET(BakedFont, ".atlas", LoadBakedFontAsset);

}  // namespace engine
