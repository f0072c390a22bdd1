#include "engine/render/ui_pass.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/render_system.h"

namespace engine {

UiPass& UiPass::Get() { return RenderSystem::Get().Ui(); }

void UiPass::DrawRect(const UiRect& rect, const Color& color) {
  Command c;
  c.kind = Kind::Rect;
  c.rect = rect;
  c.color = color;
  commands_.push_back(std::move(c));
}

void UiPass::DrawQuad(const std::array<Vec2, 4>& corners, const Color& color) {
  Command c;
  c.kind = Kind::Quad;
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  c.rect = UiRect{lo, hi - lo};
  c.corners = corners;
  c.color = color;
  commands_.push_back(std::move(c));
}

void UiPass::DrawImage(const UiRect& rect, std::shared_ptr<const Sprite> image, const Color& tint, const Vec4& uv) {
  if (!image) {
    // A missing image becomes a plain rectangle in the tint colour, and uv is ignored.
    DrawRect(rect, tint);
    return;
  }
  Command c;
  c.kind = Kind::Image;
  c.rect = rect;
  c.color = tint;
  c.uv = uv;
  c.image = std::move(image);
  commands_.push_back(std::move(c));
}

void UiPass::DrawDisc(const UiRect& rect, const Color& color, const Vec4& uv) {
  Command c;
  c.kind = Kind::Disc;
  c.rect = rect;
  c.color = color;
  c.uv = uv;
  commands_.push_back(std::move(c));
}

void UiPass::DrawText(std::string_view text, Vec2 position, float size, const Color& color, TextAlign align) {
  if (text.empty() || size <= 0.0f) return;
  Command c;
  c.kind = Kind::Text;
  c.align = align;
  c.rect.position = position;
  c.color = color;
  c.size = size;
  // Taken before the append, so it marks this text's first byte: with 5 bytes stored, a 4-byte
  // text gets offset 5 and length 4. An offset stays valid when text_ reallocates.
  c.textOffset = static_cast<uint32_t>(text_.size());
  c.textLength = static_cast<uint32_t>(text.size());
  text_.append(text);
  commands_.push_back(std::move(c));
}

void UiPass::DrawImage(const UiRect& rect, const Asset<Sprite>& image, const Color& tint, const Vec4& uv) {
  // Shares the asset's ownership, so the image outlives the handle until the frame is drawn.
  std::shared_ptr<const Sprite> shared;
  if (image) shared = std::shared_ptr<const Sprite>(image.Record()->value, image.Get());
  DrawImage(rect, std::move(shared), tint, uv);
}

Vec2 UiPass::MeasureText(std::string_view text, float size) const { return GetFont().Measure(text, size); }
float UiPass::Ascent(float size) const { return GetFont().Ascent(size); }
float UiPass::Descent(float size) const { return GetFont().Descent(size); }
float UiPass::LineHeight(float size) const { return GetFont().LineHeight(size); }

int UiPass::AddPainter(Painter painter) {
  // Ids count up and are not reused, so removing an id twice does nothing the second time.
  const int id = nextPainter_++;
  painters_.push_back({id, std::move(painter)});
  return id;
}

void UiPass::RemovePainter(int id) {
  std::erase_if(painters_, [id](const Entry& e) { return e.id == id; });
}

void UiPass::RunPainters() {
  for (size_t i = 0; i < painters_.size(); ++i) {
    const Painter& paint = painters_[i].paint;
    if (paint) paint(*this);
  }
}

// The view points into text_, so it lasts only until the next DrawText or Clear.
std::string_view UiPass::TextOf(const Command& command) const {
  return std::string_view(text_).substr(command.textOffset, command.textLength);
}

// Both are emptied together because the commands' offsets refer to text_.
void UiPass::Clear() {
  commands_.clear();
  text_.clear();
}

const Font& UiPass::GetFont() const { return Font::Default(); }

}  // namespace engine
