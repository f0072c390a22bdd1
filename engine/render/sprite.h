#pragma once
// Sprite: an image for sprite renderers and the UI, kept in memory as 8-bit RGBA rows from the top.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite {
 public:
  Sprite(int width, int height, std::vector<uint8_t> rgba, std::string name = {});

  // Decodes a PNG (or JPEG, BMP, TGA); std::runtime_error naming the file when it cannot.
  static std::shared_ptr<Sprite> Load(const std::string& path);
  static std::shared_ptr<Sprite> Decode(const std::string& name, const uint8_t* bytes, size_t size);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return rgba_; }
  const std::string& Name() const { return name_; }
  // Unique for the life of the process, so a renderer can key its textures by it.
  uint64_t Serial() const { return serial_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
  std::string name_;
  uint64_t serial_;
};

}  // namespace engine
