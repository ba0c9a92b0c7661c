#include "render/net_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "render/rounding.h"

namespace petri {

void NetRenderer::clearImage() {
  canvas_.SetBrushColor(colors::White);
  canvas_.SetPenColor(colors::White);
  canvas_.FillAll();
  canvas_.SetPenColor(colors::Black);
}

std::string NetRenderer::Caption(char kind, int number, std::string_view name) const {
  if (showElementNames && !name.empty()) return std::string(name);
  return kind + std::to_string(number);
}

void NetRenderer::drawPlace(int x, int y, int number, int tokens, std::string_view name) {
  x = DrawableCoordinate(x);
  y = DrawableCoordinate(y);
  canvas_.SetPenWidth(3);
  canvas_.SetBrushColor(colors::Silver);
  canvas_.Ellipse(x - 20, y - 20, x + 20, y + 20);
  canvas_.SetBrushColor(colors::White);
  if (showNames) canvas_.TextOut(x - 30, y + 20, Caption('P', number, name));
  if (tokens != 0) drawTokens(x, y, tokens);
}

void NetRenderer::drawTokens(int x, int y, int count) {
  x = DrawableCoordinate(x);
  y = DrawableCoordinate(y);
  canvas_.SetPenColor(colors::Silver);
  canvas_.SetBrushColor(colors::Silver);
  canvas_.Ellipse(x - 15, y - 15, x + 15, y + 15);
  canvas_.SetPenColor(colors::Black);
  canvas_.SetBrushColor(colors::Black);
  canvas_.SetPenWidth(1);
  switch (count) {
    case 0:
      break;
    case 1:
      canvas_.Ellipse(x - 4, y - 4, x + 4, y + 4);
      break;
    case 2:
      canvas_.Ellipse(x - 11, y - 4, x - 3, y + 4);
      canvas_.Ellipse(x + 3, y - 4, x + 11, y + 4);
      break;
    case 3:
      canvas_.Ellipse(x - 12, y, x - 4, y + 8);
      canvas_.Ellipse(x + 4, y, x + 12, y + 8);
      canvas_.Ellipse(x - 4, y - 10, x + 4, y - 2);
      break;
    case 4:
      canvas_.Ellipse(x - 10, y + 1, x - 2, y + 9);
      canvas_.Ellipse(x + 2, y + 1, x + 10, y + 9);
      canvas_.Ellipse(x - 10, y - 9, x - 2, y - 1);
      canvas_.Ellipse(x + 2, y - 9, x + 10, y - 1);
      break;
    default:
      canvas_.SetBrushColor(colors::Silver);
      canvas_.SetFontBold(true);
      canvas_.TextOut(x - 4, y - 6, std::to_string(count));
      canvas_.SetFontBold(false);
      break;
  }
}

void NetRenderer::drawTransition(int x, int y, int number, int delayCount, std::string_view name) {
  x = DrawableCoordinate(x);
  y = DrawableCoordinate(y);
  canvas_.SetPenWidth(3);
  canvas_.SetBrushColor(delayCount > 0 ? colors::Waiting : colors::Silver);
  canvas_.RoundRect(x - 7, y - 20, x + 7, y + 20, 5, 5);
  if (delayCount > 0) {
    canvas_.SetFontBold(true);
    canvas_.TextOut(x - 4, y - 6, std::to_string(delayCount));
    canvas_.SetFontBold(false);
  }
  canvas_.SetBrushColor(colors::White);
  if (showNames) canvas_.TextOut(x - 17, y + 20, Caption('t', number, name));
}

void NetRenderer::drawLabel(int x, int y, const std::string& text) {
  canvas_.SetBrushColor(colors::White);
  canvas_.TextOut(DrawableCoordinate(x), DrawableCoordinate(y), text);
}

ArrowGeometry computeArrow(int x1, int y1, int x2, int y2) {
  const double theta = std::atan2(double(y2) - y1, double(x2) - x1) * 180.0 / std::numbers::pi;
  const double a1 = (theta + 165.0) * std::numbers::pi / 180.0;
  const double a2 = (theta - 165.0) * std::numbers::pi / 180.0;
  ArrowGeometry g{};
  g.HeadX1 = x2 + RoundHalfEven(15.0 * std::cos(a1));
  g.HeadY1 = y2 + RoundHalfEven(15.0 * std::sin(a1));
  g.HeadX2 = x2 + RoundHalfEven(15.0 * std::cos(a2));
  g.HeadY2 = y2 + RoundHalfEven(15.0 * std::sin(a2));
  g.WeightX = std::min(x1, x2) + RoundHalfEven(std::fabs(double(x2) - x1) / 2.0 - 2.0);
  g.WeightY = std::min(y1, y2) + RoundHalfEven(std::fabs(double(y2) - y1) / 2.0) - 5;
  return g;
}

void Canvas::Arrow(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y2);
  const ArrowGeometry g = computeArrow(x1, y1, x2, y2);
  Line(x2, y2, g.HeadX1, g.HeadY1);
  Line(x2, y2, g.HeadX2, g.HeadY2);
}

void NetRenderer::drawArc(int x1, int y1, int x2, int y2, int weight) {
  x1 = DrawableCoordinate(x1);
  y1 = DrawableCoordinate(y1);
  x2 = DrawableCoordinate(x2);
  y2 = DrawableCoordinate(y2);
  canvas_.SetPenWidth(1);
  canvas_.Arrow(x1, y1, x2, y2);
  if (weight != 0) {
    const ArrowGeometry g = computeArrow(x1, y1, x2, y2);
    canvas_.TextOut(g.WeightX, g.WeightY, std::to_string(weight));
  }
}

void NetRenderer::drawTrimmedArc(int sx, int sy, int tx, int ty, int weight) {
  sx = DrawableCoordinate(sx);
  sy = DrawableCoordinate(sy);
  tx = DrawableCoordinate(tx);
  ty = DrawableCoordinate(ty);
  const double dx = double(tx) - sx;
  const double dy = double(ty) - sy;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0) return;
  const double ux = dx / d;
  const double uy = dy / d;
  drawArc(RoundHalfEven(sx + 24 * ux), RoundHalfEven(sy + 24 * uy), RoundHalfEven(tx - 24 * ux),
          RoundHalfEven(ty - 24 * uy), weight);
}

void drawWholeNet(Canvas& canvas, const NetStore& store, bool names) {
  NetRenderer r(canvas);
  r.showNames = names;
  r.clearImage();
  r.draw(store);
}

void NetRenderer::draw(const NetStore& store) {
  for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next)
    drawPlace(p->x, p->y, p->number, p->tokens, p->name);
  for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next)
    drawTransition(t->x, t->y, t->number, t->delayLeft, t->name);
  for (const Label* c = store.FirstLabel; c != store.EndLabel; c = c->next) drawLabel(c->x, c->y, c->text);
  for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next)
    for (const ArcToTransition* a = p->outArcs; a != nullptr; a = a->next)
      drawTrimmedArc(p->x, p->y, a->target->x, a->target->y, a->weight);
  for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next)
    for (const ArcToPlace* a = t->outArcs; a != nullptr; a = a->next)
      drawTrimmedArc(t->x, t->y, a->target->x, a->target->y, a->weight);
}

}  // namespace petri
