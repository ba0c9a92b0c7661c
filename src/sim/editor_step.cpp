#include "sim/editor_step.h"

namespace petri {

bool EditorStep::step() {
  if (net_ == nullptr || !net_->describes(store_)) {
    simulator_.reset();
    net_ = std::make_unique<CompiledNet>(store_);
    simulator_ = std::make_unique<CompiledSimulator>(*net_, random_.State());
    ++compilations_;
  } else {
    simulator_->takeState(store_, random_.State());
  }
  const bool anyPermitted = simulator_->step();
  // Also when nothing was permitted: the step leaves every mark cleared.
  simulator_->writeBack(store_);
  random_.SetState(simulator_->randomState());
  return anyPermitted;
}

}  // namespace petri
