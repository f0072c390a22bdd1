#pragma once
// Sprite: an image for sprite renderers and the UI, kept in memory as 8-bit RGBA rows from the top.
// A sprite may also be drawn later (Later): its size is known at once, its pixels come from a job
// stepped between frames, or from whoever reads them first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LaterJob;
class LaterTask;

class Sprite {
 public:
  Sprite(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  // A sprite whose pixels `draw` makes when its job (`Job()`, for a LaterWork) runs or when they are
  // first read; `draw` must give width x height RGBA pixels.
  static std::shared_ptr<Sprite> Later(int width, int height, std::string name, std::function<std::vector<uint8_t>()> draw);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  std::shared_ptr<LaterJob> Job() const;
  bool Ready() const;

  // Decodes a PNG (or JPEG, BMP, TGA); std::runtime_error naming the file when it cannot.
  static std::shared_ptr<Sprite> Load(const std::string& path);
  static std::shared_ptr<Sprite> Decode(const std::string& name, const uint8_t* bytes, size_t size);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const;
  const std::string& Name() const { return name_; }
  // Unique for the life of the process, so a renderer can key its textures by it.
  uint64_t Serial() const { return serial_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
  std::string name_;
  uint64_t serial_;
  std::shared_ptr<LaterTask> job_;  // while the pixels are still to be drawn
};

}  // namespace engine
