#pragma once

#include "analysis/dense_net.h"

namespace petri {
class NetStore;
}

namespace petri::analysis {

// The store's net in flat arrays, places and transitions in list order. An
// element without a name gets the one the canvas shows ("P3", "T5").
DenseNet denseNetFromStore(const NetStore& store);

}  // namespace petri::analysis
