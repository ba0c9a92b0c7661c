#include "sim/editor_step.h"

namespace petri {

bool EditorStep::step(FiringListener* listener) {
  if (listener != nullptr) listener->stepStarting();
  if (net_ == nullptr || !net_->describes(store_)) {
    simulator_.reset();
    net_ = std::make_unique<CompiledNet>(store_);
    simulator_ = std::make_unique<CompiledSimulator>(*net_, random_.state());
    ++compilations_;
  } else {
    simulator_->takeState(store_, random_.state());
  }
  fired_.clear();
  const bool anyPermitted = simulator_->step(listener != nullptr ? &fired_ : nullptr);
  // Also when nothing was permitted: the step leaves every mark cleared.
  simulator_->writeBack(store_);
  random_.setState(simulator_->randomState());
  // A transition that fired is the one its number draws.
  if (listener != nullptr)
    for (const int number : fired_) listener->fired(*store_.transitionByNumber(number));
  return anyPermitted;
}

}  // namespace petri
