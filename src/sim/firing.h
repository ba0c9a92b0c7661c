#pragma once

#include "model/net_store.h"
#include "sim/random_source.h"

namespace petri {

class NetRenderer;

// Receives each transition at the moment it fires (the command-line runs
// record them; the editor does not listen).
class FiringListener {
 public:
  virtual ~FiringListener() = default;
  virtual void Fired(const Perehod& t) = 0;
};

// One firing step of the net: the permitted transitions of the highest
// positive priority are processed once each, in an order drawn at random.
class Simulator {
 public:
  Simulator(NetStore& store, RandomSource& random) : store_(store), random_(random) {}

  bool Perehod_permit(Perehod& t);
  int Max_priority() const;
  bool any_perehod_is_possible() const;
  void do_perehod(Perehod& t);

  // One step; true when some transition was permitted as it began. The net
  // is painted over the present picture when a renderer is given.
  bool Run(NetRenderer* renderer, FiringListener* listener = nullptr);

 private:
  NetStore& store_;
  RandomSource& random_;
  FiringListener* listener_ = nullptr;
};

}  // namespace petri
