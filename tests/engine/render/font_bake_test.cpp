// The baked font atlas: the committed file is what the builder makes from the installed font, byte for
// byte; it loads as the built atlas; a bake of other font bytes or another recipe is not used; a broken
// bake is an error naming the file and what is wrong.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/font_bake.h"

namespace {

namespace fs = std::filesystem;

// Checks a prebuilt font atlas against one made straight from the font file. Built() gives the
// reference, while Read and Write move whole bake files between disk and memory, so a test can
// change a few bytes of the committed bake, save the copy in the temp directory and hand its path
// to Font::Load. The outcome then shows in FromBakedAtlas, in a fresh Bake(), in the log or in the
// thrown message. The comparisons hold only while the font at kDefaultFontPath is the one the
// committed bake was made from.
std::string CommittedBake() { return engine::Font::BakedPathFor(std::string(KELTRONA_SOURCE_DIR) + "/assets/fonts", engine::kDefaultFontPath); }

// A file that cannot be opened reads as an empty vector, not as an error, so only a check on
// existence or size tells a missing bake from a wrong one.
std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating matters because the cases of a test reuse one path: a short case must not keep the
// tail of a longer one. The stream closes on return, so the bytes are in the file before Load
// opens it.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One built font for the whole file: building rasterises every glyph.
const engine::Font& Built() {
  // No bake path is passed, so the atlas is rasterised on the first call; later calls share the
  // same font.
  static const std::unique_ptr<engine::Font> font = engine::Font::Load(engine::kDefaultFontPath);
  return *font;
}

TEST(FontBake, TheCommittedAtlasIsWhatTheBuilderMakesByteForByte) {
  ASSERT_TRUE(fs::exists(CommittedBake())) << CommittedBake();
  // Were the reference itself loaded from a bake, the comparison below could be the file against
  // itself.
  EXPECT_FALSE(Built().FromBakedAtlas());
  const std::vector<uint8_t> fresh = Built().Bake();
  const std::vector<uint8_t> committed = Read(CommittedBake());
  ASSERT_EQ(fresh.size(), committed.size()) << "run `keltrona bake-font` and commit the result";
  // Comparing inside EXPECT_TRUE keeps a failure down to the hint instead of printing elements of
  // two large vectors.
  EXPECT_TRUE(fresh == committed) << "run `keltrona bake-font` and commit the result";
}

TEST(FontBake, TheBakedAtlasLoadsAsTheBuiltOne) {
  const auto baked = engine::Font::Load(engine::kDefaultFontPath, CommittedBake());
  ASSERT_TRUE(baked->FromBakedAtlas());
  EXPECT_TRUE(baked->Bake() == Built().Bake());
  EXPECT_EQ(baked->Atlas().pixels, Built().Atlas().pixels);
  for (std::string_view text : {"Keltrona", "Fish 3/5\nLevel 12", "\xE2\x82\xAC 0,99 \xE2\x98\x85"}) {
    EXPECT_EQ(baked->Measure(text, 64.0f), Built().Measure(text, 64.0f)) << text;
  }
  EXPECT_EQ(baked->GlyphFor(0x1F41F).codepoint, static_cast<uint32_t>('?'));
  EXPECT_FLOAT_EQ(baked->Kerning('A', 'V', 48.0f), Built().Kerning('A', 'V', 48.0f));
  EXPECT_LT(Built().Kerning('A', 'V', 48.0f), 0.0f) << "the font kerns A and V closer";
}

// The browser build ships the baked atlas without the font file: it stands alone, with the metrics and
// kerning of the built font.
TEST(FontBake, TheBakedAtlasStandsAloneWithoutTheFontFile) {
  const auto alone = engine::Font::Load(::testing::TempDir() + "/no-such-font.ttf", CommittedBake());
  ASSERT_TRUE(alone->FromBakedAtlas());
  EXPECT_TRUE(alone->Bake() == Built().Bake());
  for (std::string_view text : {"Keltrona", "AVATAR To Wave", "$ 1,250  75%"}) {
    EXPECT_EQ(alone->Measure(text, 40.0f), Built().Measure(text, 40.0f)) << text;
  }
  EXPECT_FLOAT_EQ(alone->Kerning('T', 'o', 40.0f), Built().Kerning('T', 'o', 40.0f));
  // Without the font file and without a bake there is nothing to draw with.
  EXPECT_THROW(engine::Font::Load(::testing::TempDir() + "/no-such-font.ttf", ::testing::TempDir() + "/none.atlas"),
               std::runtime_error);
}

TEST(FontBake, ABakeOfOtherFontBytesOrAnotherRecipeIsRebuilt) {
  struct Case {
    const char* what;
    size_t offset;  // of the header field changed: recipe, font size, font hash
    const char* logged;
  };
  const Case cases[] = {
      {"another recipe", 8, "another version of the atlas builder"},
      {"another font size", 16, "another font file"},
      {"another font hash", 24, "another font file"},
  };
  const std::string path = ::testing::TempDir() + "/other.atlas";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Read(CommittedBake());
    // XOR with a non-zero value changes the byte whatever it held, so the field is sure to differ
    // from the expected one.
    bytes[c.offset] ^= 0x5A;
    Write(path, bytes);
    // Two cases expect the same text, so a message left from the case before could otherwise
    // satisfy the check.
    engine::ClearLog();
    const auto font = engine::Font::Load(engine::kDefaultFontPath, path);
    EXPECT_FALSE(font->FromBakedAtlas());
    // A mismatched bake must cost only the time of a build: the resulting font is the same as the
    // reference.
    EXPECT_TRUE(font->Bake() == Built().Bake());
    EXPECT_TRUE(engine::LogContains(c.logged));
  }
  // No bake at all is no error either: the atlas is built.
  EXPECT_FALSE(engine::Font::Load(engine::kDefaultFontPath, ::testing::TempDir() + "/none.atlas")->FromBakedAtlas());
  fs::remove(path);
}

// The bake with its first two kerning pairs swapped (the table follows the glyphs).
std::vector<uint8_t> SwapFirstKerningPairs(std::vector<uint8_t> b) {
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
  };
  const size_t pairs = 56 + static_cast<size_t>(u32(48)) * 44;
  EXPECT_GE(u32(pairs), 2u);
  std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(pairs + 4), b.begin() + static_cast<std::ptrdiff_t>(pairs + 16),
                   b.begin() + static_cast<std::ptrdiff_t>(pairs + 16));
  return b;
}

TEST(FontBake, BrokenBakesAreErrorsNamingTheFileAndTheFault) {
  const std::vector<uint8_t> good = Read(CommittedBake());
  ASSERT_GT(good.size(), 100u);
  auto put32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  constexpr size_t kGlyphCount = 48, kFirstGlyph = 56;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", {}, "truncated in the header"},
      {"another kind of file", put32(good, 0, 0x474E5089u), "not a baked font"},
      {"a newer format", put32(good, 4, 99), "format 99 is not the one this build reads"},
      {"no glyphs", put32(good, kGlyphCount, 0), "a glyph count of 0"},
      {"the fallback out of range", put32(good, kGlyphCount + 4, 100000), "the fallback glyph 100000"},
      {"unsorted glyphs", put32(good, kFirstGlyph + 44, 0), "not sorted by character"},
      {"an advance that is not a number", put32(good, kFirstGlyph + 4, 0x7FC00000u), "not a finite number"},
      {"unsorted kerning pairs", SwapFirstKerningPairs(good), "the kerning table is not sorted by pair"},
      {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 10), "truncated in the atlas pixels"},
      {"bytes after the pixels", longer, "1 bytes more than the atlas needs"},
  };
  const std::string path = ::testing::TempDir() + "/broken.atlas";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(path, c.bytes);
    try {
      engine::Font::Load(engine::kDefaultFontPath, path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("baked font " + path + ": "), std::string::npos) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
  fs::remove(path);
}

TEST(FontBake, TheFontHashSeesEveryByte) {
  // 1027 is 128 * 8 + 3, so a hash that reads eight bytes at a time is left with a three-byte
  // tail. The offsets below touch both sides of the first such boundary, the last whole group and
  // the tail.
  std::vector<uint8_t> bytes(1027);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const uint64_t h = engine::FontFileHash(bytes);
  for (size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{512}, size_t{1023}, size_t{1024}, size_t{1026}}) {
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 1;
    EXPECT_NE(engine::FontFileHash(changed), h) << at;
  }
  // The length must count too: a tail merely padded with zeros would hash the same with and
  // without this byte.
  bytes.push_back(0);
  EXPECT_NE(engine::FontFileHash(bytes), h) << "a zero byte more";
}

}  // namespace
