#pragma once

#include <string>
#include <vector>

#include "render/canvas.h"

namespace petri::test {

// Remembers every primitive with the drawing state it was drawn in.
class RecordingCanvas : public Canvas {
 public:
  struct Op {
    std::string Kind;  // "ellipse", "roundrect", "line", "text", "fill"
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::string text;
    Rgb Pen, Brush;
    int PenWidth = 0;
    bool Bold = false;
  };
  std::vector<Op> Ops;

  int width() const override { return 1200; }
  int height() const override { return 700; }
  void ellipse(int x1, int y1, int x2, int y2) override { add("ellipse", x1, y1, x2, y2); }
  void roundRect(int x1, int y1, int x2, int y2, int, int) override { add("roundrect", x1, y1, x2, y2); }
  void line(int x1, int y1, int x2, int y2) override { add("line", x1, y1, x2, y2); }
  void textOut(int x, int y, const std::string& t) override { add("text", x, y, 0, 0, t); }
  void fillAll() override { add("fill", 0, 0, 1200, 700); }
  int textWidth(const std::string& t) override { return 6 * static_cast<int>(t.size()); }
  int textHeight(const std::string&) override { return 13; }

  std::vector<Op> ofKind(const std::string& kind) const {
    std::vector<Op> v;
    for (const Op& o : Ops)
      if (o.Kind == kind) v.push_back(o);
    return v;
  }

 private:
  void add(const char* kind, int x1, int y1, int x2, int y2, std::string text = {}) {
    Ops.push_back({kind, x1, y1, x2, y2, std::move(text), penColor(), brushColor(), penWidth(), fontBold()});
  }
};

}  // namespace petri::test
