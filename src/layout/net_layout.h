#pragma once

#include "model/net_store.h"

namespace petri {

// Gives every place and transition a new position: the Graphviz layout of
// the net's graph (a plain grid when `graphviz` is off or Graphviz fails),
// fitted onto the canvas with no two places or two transitions on one spot.
void layOutNet(NetStore& store, bool graphviz = true);

}  // namespace petri
