#pragma once

#include "model/net_store.h"
#include "render/canvas.h"

namespace petri {

// A rectangle in net coordinates, right and bottom edges excluded. Held in
// 64 bits: elements may stand anywhere in the 32-bit range.
struct NetRect {
  long long left = 0;
  long long top = 0;
  long long right = 0;
  long long bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  long long width() const { return right - left; }
  long long height() const { return bottom - top; }
  friend bool operator==(const NetRect&, const NetRect&) = default;
};

// The smallest rectangle holding a and b; an empty one adds nothing.
NetRect unite(const NetRect& a, const NetRect& b);

// Everything the renderer paints for the net, measured where it paints it:
// the shapes with their pens, the names when shown, and every label's text
// as `measure` lays it out. Arcs run between element centres and so lie
// within. Empty for an empty net.
NetRect netBounds(const NetStore& store, bool showNames, Canvas& measure);

}  // namespace petri
