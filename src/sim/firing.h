#pragma once

#include "model/net_store.h"
#include "sim/random_source.h"

namespace petri {

// Receives each transition at the moment it fires (the command-line runs
// record them; the editor does not listen).
class FiringListener {
 public:
  virtual ~FiringListener() = default;
  virtual void fired(const Transition& t) = 0;
  // A step begins; the marking is still the one before it.
  virtual void stepStarting() {}
};

// One firing step of the net: the permitted transitions of the highest
// positive priority are processed once each, in an order drawn at random.
class Simulator {
 public:
  Simulator(NetStore& store, RandomSource& random) : store_(store), random_(random) {}

  bool checkEnabled(Transition& t);
  int maxPriority() const;
  bool anyEnabled() const;
  void fire(Transition& t);

  // One step; true when some transition was permitted as it began. Nothing
  // is drawn: whoever asked for the step shows the net afterwards.
  bool step(FiringListener* listener = nullptr);

 private:
  NetStore& store_;
  RandomSource& random_;
  FiringListener* listener_ = nullptr;
};

}  // namespace petri
