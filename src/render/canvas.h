#pragma once

#include <cstdint>
#include <string>

namespace petri {

struct Rgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colors {
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Silver{192, 192, 192};
inline constexpr Rgb Waiting{240, 225, 123};  // a transition counting down
}  // namespace colors

// A drawable picture with a current pen, brush and font, as the net is drawn
// on it. Operations use whatever state the previous ones left, so the state
// lives here and the primitives read it.
class Canvas {
 public:
  virtual ~Canvas() = default;

  void setPenColor(Rgb c) { penColor_ = c; }
  void setPenWidth(int w) { penWidth_ = w; }
  void setBrushColor(Rgb c) { brushColor_ = c; }
  void setFontBold(bool b) { fontBold_ = b; }
  Rgb penColor() const { return penColor_; }
  int penWidth() const { return penWidth_; }
  Rgb brushColor() const { return brushColor_; }
  bool fontBold() const { return fontBold_; }

  virtual int width() const = 0;
  virtual int height() const = 0;
  // Inscribed in the box with corners (x1, y1) and (x2, y2): pen outline,
  // brush fill.
  virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void roundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) = 0;
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  // A one-pixel arc from (x1, y1) with its head at (x2, y2): by default the
  // shaft and the two strokes of the head as lines (see computeArrow).
  virtual void arrow(int x1, int y1, int x2, int y2);
  // Top-left corner at (x, y), over an opaque rectangle of the brush colour.
  virtual void textOut(int x, int y, const std::string& utf8) = 0;
  // The whole picture in the brush colour.
  virtual void fillAll() = 0;
  virtual int textWidth(const std::string& utf8) = 0;
  virtual int textHeight(const std::string& utf8) = 0;
  // By how much a text can be narrower than a prefix of it (see
  // TextMeasure); none where a text's width is the sum of its characters'.
  virtual int textCutSlack() { return 0; }

  // What is drawn between beginKeptLayer(key) and endKeptLayer() the canvas
  // may keep; when the same key comes again it stamps that picture and
  // returns true, and the caller draws nothing and ends nothing. The key
  // must tell everything the layer shows. By default nothing is kept.
  virtual bool beginKeptLayer(std::uint64_t key) {
    (void)key;
    return false;
  }
  virtual void endKeptLayer() {}

 private:
  Rgb penColor_ = colors::Black;
  int penWidth_ = 1;
  Rgb brushColor_ = colors::White;
  bool fontBold_ = false;
};

}  // namespace petri
