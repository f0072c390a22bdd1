// The font's atlas holds only the glyphs the game shows: `keltrona check` names a text in the assets
// that needs another, and every string in the code's sources has its glyphs too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/render/font.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CheckTexts(const std::vector<std::string>& texts) {
  std::string pattern = (fs::temp_directory_path() / "keltrona-glyphs-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  const fs::path root = pattern;
  fs::create_directories(root / "scenes");
  std::string objects;
  for (size_t i = 0; i < texts.size(); ++i) {
    objects += std::string(i ? "," : "") + R"({"name": "Label)" + std::to_string(i) +
               R"(", "components": [{"type": "Text", "text": ")" + texts[i] + R"("}]})";
  }
  std::ofstream(root / "scenes/labels.json") << "[" << objects << "]";
  engine::AssetLibrary library(root, "data");
  std::vector<std::string> lines;
  for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
  fs::remove_all(root);
  return lines;
}

TEST(TextGlyphs, CheckNamesATextWithACharacterTheAtlasLacks) {
  testing_support::Harness h;
  const std::string fix = ", which the font's atlas has no glyph for (add it to the atlas's set in engine/render/font.cpp and run "
                          "'keltrona bake-font')";
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"money, percent, digits and lines", {"$ 1,250", "75% DONE", "LEVEL 12\\nTap to play!"}, {}},
      {"an accented letter", {"OK", "Caf\xC3\xA9"}, {"data/scenes/labels.json: /Label1 Text.text: has U+00E9" + fix}},
      {"an arrow and an emoji, one line each",
       {"\xE2\x86\x92 next", "\xF0\x9F\x90\x9F x2 \xE2\x86\x92"},
       {"data/scenes/labels.json: /Label0 Text.text: has U+2192" + fix, "data/scenes/labels.json: /Label1 Text.text: has U+1F41F" + fix}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckTexts(c.texts), c.lines);
  }
}

// The characters of the string literals in a C++ source (comments and character literals left out).
std::vector<std::string> StringLiterals(const std::string& s) {
  std::vector<std::string> found;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (s[i] == '\'') {
      for (++i; i < s.size() && s[i] != '\''; ++i) i += s[i] == '\\';
    } else if (s[i] == '"') {
      std::string literal;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\') ++i;
        else literal += s[i];
      }
      found.push_back(literal);
    }
  }
  return found;
}

TEST(TextGlyphs, EveryStringInTheCodeHasItsGlyphs) {
  const engine::Font& font = engine::Font::Default();
  // The scan itself: a non-ASCII string is found, one in a comment is not.
  const std::vector<std::string> sample = StringLiterals("// \xE2\x86\x92 note\nauto a = \"x \xC3\xA9\"; char b = '\"'; /* \"\xC3\xA9\" */");
  ASSERT_EQ(sample, std::vector<std::string>{"x \xC3\xA9"});
  size_t files = 0;
  for (const char* folder : {"game", "app", "engine"}) {
    for (const auto& entry : fs::recursive_directory_iterator(testing_support::SourcePath(folder))) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& literal : StringLiterals(text.str())) {
        for (size_t i = 0; i < literal.size();) {
          const uint32_t c = engine::NextCodepoint(literal, i);
          if (c >= 0x80) {
            EXPECT_TRUE(font.Has(c)) << entry.path().string() << ": \"" << literal << "\" has U+" << std::hex << c;
          }
        }
      }
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
