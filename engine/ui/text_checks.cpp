// Designer rule of the Text component, run by `keltrona check` on every scene and prefab: every
// character of a text has a glyph in the font's atlas, which holds only the glyphs the game shows (a
// missing one would draw as '?').

#include <cstdio>
#include <string>

#include "engine/data/checks.h"
#include "engine/render/font.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

std::string Character(uint32_t codepoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codepoint));
  return name;
}

void CheckTextGlyphs(const CheckedFile& file, CheckReport& report) {
  if (file.Roots().empty()) return;
  const Font& font = Font::Default();
  for (SceneObject* root : file.Roots()) {
    for (Text* text : root->GetComponentsInChildren<Text>(true)) {
      for (size_t i = 0; i < text->text.size();) {
        const uint32_t c = NextCodepoint(text->text, i);
        if (c != '\n' && !font.Has(c)) {
          report.Error(file, text->Owner(), "Text.text",
                       "has " + Character(c) + ", which the font's atlas has no glyph for (add it to the atlas's set in "
                       "engine/render/font.cpp and run 'keltrona bake-font')");
          break;
        }
      }
    }
  }
}
KELTRONA_REGISTER_CHECK(CheckTextGlyphs);

}  // namespace
}  // namespace engine
