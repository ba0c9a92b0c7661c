#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace petri {

// Shapes and texts drawn once into small transparent images and then stamped
// onto the picture. Without antialiasing Qt draws a shape the same at every
// whole-pixel offset, so a stamp gives exactly the pixels of drawing it anew,
// at a fraction of the cost.
class SpriteCache {
 public:
  struct Sprite {
    QImage Image;
    int OffsetX = 0;  // where the image's corner stands relative to the box or text corner
    int OffsetY = 0;
    int Advance = 0;  // texts: the width and height of their box
    int Height = 0;
  };

  // `make` draws the sprite when it is not cached yet.
  template <class Make>
  const Sprite& Get(const std::string& key, Make make) {
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    if (sprites_.size() >= kLimit) sprites_.clear();  // labels of many kinds: start afresh
    return sprites_.emplace(key, make()).first->second;
  }

 private:
  static constexpr size_t kLimit = 4096;
  std::unordered_map<std::string, Sprite> sprites_;
};

}  // namespace petri
