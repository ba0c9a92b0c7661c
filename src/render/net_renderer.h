#pragma once

#include <string>

#include "model/net_store.h"
#include "render/canvas.h"

namespace petri {

// Immediate drawing of the net onto a persistent picture. Nothing painted is
// remembered: what must disappear goes by Clear_Image and a full Draw.
class NetRenderer {
 public:
  explicit NetRenderer(Canvas& canvas) : canvas_(canvas) {}

  // The "Надписи" switch: element names are drawn only while it is on.
  bool ShowNames = true;

  void Clear_Image();
  void Draw_Pozicia(int x, int y, int number, int tokens);
  void Fishka(int x, int y, int count);
  void Draw_Perehod(int x, int y, int number, int delayCount);
  void Draw_Comment(int x, int y, const std::string& text);
  void Draw_Vector(int x1, int y1, int x2, int y2, int weight);
  void Draw(const NetStore& store);

  // An arrow between two element centres, trimmed by 24 pixels at both ends.
  // Two equal centres cannot be trimmed and draw nothing.
  void DrawTrimmedArc(int sx, int sy, int tx, int ty, int weight);

  Canvas& canvas() { return canvas_; }
  TextExtent MeasureLabel(const std::string& text) { return {canvas_.TextWidth(text), canvas_.TextHeight(text)}; }

 private:
  Canvas& canvas_;
};

// Where an arrow drawn by Draw_Vector puts its head strokes and weight text.
struct ArrowGeometry {
  int HeadX1, HeadY1, HeadX2, HeadY2;
  int WeightX, WeightY;
};
ArrowGeometry ComputeArrow(int x1, int y1, int x2, int y2);

}  // namespace petri
