#include "engine/render/sprite.h"

#include "engine/core/later_work.h"
#include "engine/data/registry.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {
uint64_t g_nextSerial = 1;
}

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)), serial_(g_nextSerial++) {
  // Uses rgba_ because the parameter has been moved from. The sides are widened before
  // multiplying, so a large image cannot overflow int; a 2 x 3 image needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    throw std::invalid_argument("sprite '" + name_ + "': " + std::to_string(rgba_.size()) + " bytes do not make a " +
                                std::to_string(width) + " x " + std::to_string(height) + " RGBA image");
  }
}

std::shared_ptr<Sprite> Sprite::Later(int width, int height, std::string name, std::function<std::vector<uint8_t>()> draw) {
  // Transparent until drawn; the size is checked here, as for any sprite.
  auto sprite = std::make_shared<Sprite>(width, height, std::vector<uint8_t>(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4, 0), std::move(name));
  // The sprite forgets its job when it goes first, so the job never reaches a sprite that is gone.
  Sprite* s = sprite.get();
  sprite->job_ = std::make_shared<LaterTask>([s, draw = std::move(draw)] {
    std::vector<uint8_t> rgba = draw();
    if (rgba.size() != s->rgba_.size()) {
      throw std::logic_error("sprite '" + s->name_ + "': drawn later as " + std::to_string(rgba.size()) + " bytes, not " +
                             std::to_string(s->rgba_.size()));
    }
    s->rgba_ = std::move(rgba);
    return true;
  });
  return sprite;
}

Sprite::~Sprite() {
  if (job_) job_->Forget();
}

std::shared_ptr<LaterJob> Sprite::Job() const { return job_; }

bool Sprite::Ready() const { return !job_ || job_->Done(); }

const std::vector<uint8_t>& Sprite::Pixels() const {
  if (job_ && !job_->Done()) job_->Finish();
  return rgba_;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("image not found: " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(path, bytes.data(), bytes.size());
}

std::shared_ptr<Sprite> Sprite::Decode(const std::string& name, const uint8_t* bytes, size_t size) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb return four channels whatever the file holds; channels receives the
  // file's own count and is not used.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    throw std::runtime_error("image " + name + " cannot be read: " + (why ? why : "unknown format"));
  }
  // Copied so that stb's buffer can be freed right away and the sprite owns ordinary vector
  // memory.
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return std::make_shared<Sprite>(w, h, std::move(rgba), name);
}

namespace {
std::shared_ptr<Sprite> LoadSpriteAsset(const AssetSource& source) {
  try {
    return Sprite::Decode(source.Name(), reinterpret_cast<const uint8_t*>(source.Bytes().data()), source.Bytes().size());
  } catch (const std::exception& e) {
    // Relies on Fail not returning, as there is no sprite to give back.
    source.Fail(e.what());
  }
}
}  // namespace

KELTRONA_REGISTER_ASSET(Sprite, ".png", LoadSpriteAsset);

}  // namespace engine
