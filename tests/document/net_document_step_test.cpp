#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "document/net_document.h"
#include "model/net_snapshot.h"
#include "sim/firing.h"
#include "support/random_net.h"
#include "support/step_outcome.h"

namespace petri {
namespace {

using test::outcomeOf;

// A structural edit and a change of tokens, as the matrix editor makes them.
void editWeightAndTokens(NetStore& s) {
  for (Transition& t : s.transitions()) {
    if (t.inArcs != nullptr) {
      t.inArcs->weight = t.inArcs->weight == std::numeric_limits<int>::max() ? 0 : t.inArcs->weight + 1;
      break;
    }
  }
  for (Place& p : s.places()) p.tokens = p.tokens == std::numeric_limits<int>::max() ? 0 : p.tokens + 1;
}

// The reference: the linked firing step on a store of its own, with the
// history the document's undo and redo replay.
class Reference {
 public:
  explicit Reference(std::uint32_t seed) { test::buildRandomNet(store, seed); }

  void step() {
    undo_.push_back({store.snapshot(), random.state()});
    redo_.clear();
    sim.step();
  }
  void edit() {
    undo_.push_back({store.snapshot(), random.state()});
    redo_.clear();
    editWeightAndTokens(store);
  }
  void undo() {
    redo_.push_back({store.snapshot(), random.state()});
    put(undo_.back());
    undo_.pop_back();
  }
  void redo() {
    undo_.push_back({store.snapshot(), random.state()});
    put(redo_.back());
    redo_.pop_back();
  }

  NetStore store;
  RandomSource random;
  Simulator sim{store, random};

 private:
  struct State {
    NetSnapshot net;
    std::uint32_t random;
  };
  void put(const State& s) {
    store.restore(s.net);
    random.setState(s.random);
  }
  std::vector<State> undo_;
  std::vector<State> redo_;
};

// The document's step gives what the linked step gives, also after edits and
// after undo and redo of steps and edits (which compile the view again or
// put back tokens and the random state under it).
TEST(NetDocumentStep, EqualsTheLinkedStepThroughEditsUndoAndRedo) {
  enum Action { Step, Undo, Redo, EditNet };
  const std::vector<Action> script = {Step, Step, Step, Undo, Step, Undo, Undo,    Redo, Step, EditNet, Step, Step,
                                      Undo, Undo, Undo, Step, Step, Redo, EditNet, Undo, Redo, Step,    Step};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    Reference ref(seed);
    NetDocument doc;
    test::buildRandomNet(doc.store(), seed);
    ASSERT_EQ(outcomeOf(doc.store(), doc.random()), outcomeOf(ref.store, ref.random));
    for (std::size_t i = 0; i < script.size(); ++i) {
      switch (script[i]) {
        case Step:
          // A step that permits nothing leaves no command behind.
          if (doc.step()) {
            ref.step();
          } else {
            ref.sim.step();
          }
          break;
        case Undo:
          if (!doc.undoStack().canUndo()) continue;
          doc.undoStack().undo();
          ref.undo();
          break;
        case Redo:
          if (!doc.undoStack().canRedo()) continue;
          doc.undoStack().redo();
          ref.redo();
          break;
        case EditNet:
          doc.changeWholeNet([] { return QStringLiteral("правка"); }, [&] { editWeightAndTokens(doc.store()); });
          ref.edit();
          break;
      }
      ASSERT_EQ(outcomeOf(doc.store(), doc.random()), outcomeOf(ref.store, ref.random))
          << "net " << seed << ", action " << i;
    }
  }
}

}  // namespace
}  // namespace petri
