#pragma once
// UiPass: the screen-space layer drawn over the scene each frame, for the UI toolkit and overlays.
// Positions and sizes are canvas units (1080 x 1920 reference, bottom-left origin, y up; see
// engine/platform/canvas_space.h). Draw calls made during a frame are drawn at that frame's render,
// in call order (later over earlier), and then forgotten; painters are called at every render,
// just before the pass is drawn. Recording allocates nothing once the buffers have grown.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/render/sprite.h"

namespace engine {

class Font;

enum class TextAlign : uint8_t { Left, Center, Right };

struct UiRect {
  Vec2 position{0.0f};  // bottom-left corner
  Vec2 size{0.0f};
};

class UiPass {
 public:
  // The current engine's pass.
  static UiPass& Get();

  // Drawing.
  void DrawRect(const UiRect& rect, const Color& color);
  // uv: the image's sub-rectangle as (u0, v0, u1, v1), v from the image's top.
  void DrawImage(const UiRect& rect, std::shared_ptr<const Sprite> image, const Color& tint = Color::White(),
                 const Vec4& uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  void DrawImage(const UiRect& rect, const Asset<Sprite>& image, const Color& tint = Color::White(),
                 const Vec4& uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  // Part of a disc that fills the unit square (uv as for an image), its rim a pixel soft at any size:
  // rounded corners, worked out per pixel rather than read from a texture.
  void DrawDisc(const UiRect& rect, const Color& color, const Vec4& uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  // A plain four-cornered shape of any slant, corners in order around it: a card seen turning.
  void DrawQuad(const std::array<Vec2, 4>& corners, const Color& color);
  // The first line's baseline starts at position.y; x is the left end, the middle or the right end
  // of each line as align says. '\n' starts a new line below.
  void DrawText(std::string_view text, Vec2 position, float size, const Color& color, TextAlign align = TextAlign::Left);

  // Measuring, with the same font the pass draws with.
  Vec2 MeasureText(std::string_view text, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;
  float LineHeight(float size) const;

  // Painters: callbacks that draw at every render. AddPainter returns an id for RemovePainter.
  using Painter = std::function<void(UiPass&)>;
  int AddPainter(Painter painter);
  void RemovePainter(int id);

  // Renderer side.
  enum class Kind : uint8_t { Rect, Image, Text, Disc, Quad };
  struct Command {
    Kind kind = Kind::Rect;
    TextAlign align = TextAlign::Left;
    UiRect rect;  // for text: position only; for a quad: the box around its corners
    std::array<Vec2, 4> corners{};  // a quad's
    Color color;
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<const Sprite> image;
    float size = 0.0f;
    uint32_t textOffset = 0;
    uint32_t textLength = 0;
  };
  void RunPainters();
  std::span<const Command> Commands() const { return commands_; }
  std::string_view TextOf(const Command& command) const;
  void Clear();
  const Font& GetFont() const;

 private:
  std::vector<Command> commands_;
  std::string text_;
  struct Entry {
    int id;
    Painter paint;
  };
  std::vector<Entry> painters_;
  int nextPainter_ = 1;
};

}  // namespace engine
