#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/net_store.h"
#include "sim/compiled_net.h"
#include "sim/compiled_simulator.h"
#include "sim/firing.h"
#include "sim/random_source.h"

namespace petri {

// The editor's firing step: Simulator::step's result (tokens, countdowns,
// step marks, random state), computed on a compiled view of the net. The
// view is compiled again only when the store's structure has changed since
// (an edit, an undo or redo, a file opened): each step walks the store to
// see, which costs far less than the linked step's permitted tests on a
// large net, and catches every way the store can change, also those that
// bypass the document. Tokens and countdowns are read from the store before
// each step and written back after it.
class EditorStep {
 public:
  EditorStep(NetStore& store, RandomSource& random) : store_(store), random_(random) {}

  // As Simulator::step. The listener hears of the step's start before it and
  // of its firings, in their order, after it (the marking it may read in
  // fired() is then the one after the whole step).
  bool step(FiringListener* listener = nullptr);

  // How often the view was compiled (for the tests).
  int compilations() const { return compilations_; }

 private:
  NetStore& store_;
  RandomSource& random_;
  std::unique_ptr<CompiledNet> net_;
  std::unique_ptr<CompiledSimulator> simulator_;
  int compilations_ = 0;
  std::vector<int> fired_;  // numbers, for the listener
};

}  // namespace petri
