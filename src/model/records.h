#pragma once

#include <string>

namespace petri {

struct Pozicia;
struct Perehod;

// One node of an arc list. The list that holds the node tells the kind of its
// target, so the node is typed by it.
template <class TargetT>
struct Duga {
  int Weight = 0;
  TargetT* Target = nullptr;
  Duga* Next = nullptr;
};

using DugaToPerehod = Duga<Perehod>;
using DugaToPozicia = Duga<Pozicia>;

struct Pozicia {
  int Number = 0;
  int Tokens = 0;
  int X = 0;
  int Y = 0;
  DugaToPerehod* OutArcs = nullptr;  // arcs from this place to transitions
  Pozicia* Next = nullptr;
};

struct Perehod {
  int Number = 0;
  int Priority = 0;
  bool Enabled = false;
  int Delay = 0;
  int DelayLeft = 0;
  int X = 0;
  int Y = 0;
  DugaToPozicia* OutArcs = nullptr;  // arcs from this transition to places
  DugaToPozicia* InArcs = nullptr;   // mirrors of the arcs from places to it
  Perehod* Next = nullptr;
};

struct Comment {
  std::string Text;  // UTF-8
  int X = 0;
  int Y = 0;
  Comment* Next = nullptr;
};

}  // namespace petri
