#pragma once

#include <string>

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
  bool operator==(const Label&) const = default;
};

}  // namespace petri
