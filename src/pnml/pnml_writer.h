#pragma once

#include <string>

#include "files/net_file.h"
#include "model/net_store.h"

namespace petri {

// The net as a PNML document of the 2009 grammar in UTF-8: one P/T net on
// one page, the ids read in (else p<number>, t<number>), a1 … for arcs, names, markings (left out when
// 0), weights (left out when 1) and positions. Priorities, delays, the
// element numbers, the counters and the labels go into the editor's own
// tool-specific blocks, with markings and weights that PNML cannot hold
// (below 0, or an arc weight below 1); other readers skip those blocks.
FileResult serializePnml(const NetStore& store, std::string& bytes);

}  // namespace petri
