#include "editor/arc_tool.h"

#include <cmath>
#include <cstdlib>

#include "render/rounding.h"

namespace petri {

namespace {
int plus1(int w) { return static_cast<int>(static_cast<unsigned>(w) + 1u); }
}  // namespace

void ArcTool::press(int x, int y) {
  startX_ = x;
  startY_ = y;
  bool placeFound = false;
  bool transitionFound = false;
  Place* p = c_.store.placeAt(x, y, placeFound);
  Transition* t = c_.store.transitionAt(x, y, transitionFound);
  if (placeFound) {
    direction_ = "in";
    anchorX_ = p->x;
    anchorY_ = p->y;
    dragging_ = true;
  } else if (transitionFound) {
    direction_ = "out";
    anchorX_ = t->x;
    anchorY_ = t->y;
    dragging_ = true;
  }
}

void ArcTool::move(int x, int y) { rubberBand(x, y); }

void ArcTool::rubberBand(int x, int y) {
  if (!dragging_) return;
  const int ax = anchorX_;
  const int ay = anchorY_;
  if (std::llabs(static_cast<long long>(x) - ax) <= 44 && std::llabs(static_cast<long long>(y) - ay) <= 44) return;
  if (firstRubberBand_)
    firstRubberBand_ = false;
  else
    c_.redraw();
  const double dx = double(x) - ax;
  const double dy = double(y) - ay;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / d;
  const double uy = dy / d;
  const double L = roundHalfEven(d) - 8.0;
  band_ = RubberBand{roundHalfEven(ax + 24 * ux), roundHalfEven(ay + 24 * uy), roundHalfEven(ax + L * ux),
                     roundHalfEven(ay + L * uy)};
  c_.renderer.drawArc(band_->startX, band_->startY, band_->endX, band_->endY, 0);
}

void ArcTool::release(int x, int y) {
  if (dragging_) {
    c_.redraw();
    const bool added = direction_ == "in" ? addArcFromPlace(x, y) : direction_ == "out" && addArcFromTransition(x, y);
    if (added) c_.redraw();
  }
  end();
}

void ArcTool::cancel() {
  if (!dragging_) return;
  end();
  c_.redraw();
}

void ArcTool::end() {
  dragging_ = false;
  band_.reset();
  firstRubberBand_ = true;
  startX_ = 0;
  startY_ = 0;
}

bool ArcTool::addArcFromPlace(int x, int y) {
  NetStore& store = c_.store;
  bool found = false;
  Place* p = store.placeAt(startX_, startY_, found);
  if (!found) return false;
  Transition* t = store.transitionAt(x, y, found);
  if (!found) return false;
  std::optional<int> before;
  for (const ArcToTransition& a : arcs(p->outArcs))
    if (a.target == t) {
      before = a.weight;
      break;
    }
  apply(store.indexOf(p), store.indexOf(t), true, before);
  return true;
}

bool ArcTool::addArcFromTransition(int x, int y) {
  NetStore& store = c_.store;
  bool found = false;
  Transition* t = store.transitionAt(startX_, startY_, found);
  if (!found) return false;
  Place* p = store.placeAt(x, y, found);
  if (!found) return false;
  std::optional<int> before;
  for (const ArcToPlace& a : arcs(t->outArcs))
    if (a.target == p) {
      before = a.weight;
      break;
    }
  apply(store.indexOf(p), store.indexOf(t), false, before);
  return true;
}

void ArcTool::apply(int placeIndex, int transitionIndex, bool toTransition, std::optional<int> before) {
  std::unique_ptr<NetEdit> edit =
      arcWeightChanged(c_.store, placeIndex, transitionIndex, toTransition, before, before ? plus1(*before) : 1);
  edit->redo(c_.store);
  c_.host.netEdited(std::move(edit));
}

}  // namespace petri
