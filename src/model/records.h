#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace petri {

struct Place;
struct Transition;

// One node of an arc list. The list that holds the node tells the kind of its
// target, so the node is typed by it.
template <class TargetT>
struct Arc {
  int weight = 0;
  TargetT* target = nullptr;
  Arc* next = nullptr;
};

using ArcToTransition = Arc<Transition>;
using ArcToPlace = Arc<Place>;

struct Place {
  int number = 0;
  int tokens = 0;
  int x = 0;
  int y = 0;
  std::string name;                    // UTF-8; empty unless a file gave one
  std::string id;                      // its id in the PNML file it came from, kept for saving; or empty
  ArcToTransition* outArcs = nullptr;  // arcs from this place to transitions
  Place* next = nullptr;
  bool operator==(const Place&) const = default;
};

struct Transition {
  int number = 0;
  int priority = 0;
  bool enabled = false;
  int delay = 0;
  int delayLeft = 0;
  int x = 0;
  int y = 0;
  std::string name;               // UTF-8; empty unless a file gave one
  std::string id;                 // its id in the PNML file it came from, kept for saving; or empty
  ArcToPlace* outArcs = nullptr;  // arcs from this transition to places
  ArcToPlace* inArcs = nullptr;   // mirrors of the arcs from places to it
  Transition* next = nullptr;
  bool operator==(const Transition&) const = default;
};

struct Label {
  std::string text;  // UTF-8
  int x = 0;
  int y = 0;
  Label* next = nullptr;

  // The text's extent in the canvas font, kept by hit tests so that a long
  // text is measured once per change, not on every click; -1 until then.
  int measuredWidth = -1;
  int measuredHeight = -1;
  std::size_t measuredSize = 0;  // the text's length when measured: a direct assignment still shows
  // A new text, measured afresh at the next hit test.
  void setText(std::string t) {
    text = std::move(t);
    measuredWidth = -1;
  }

  // Equal elements: the measured extent is a cache and takes no part.
  bool operator==(const Label& o) const { return text == o.text && x == o.x && y == o.y && next == o.next; }
};

}  // namespace petri
