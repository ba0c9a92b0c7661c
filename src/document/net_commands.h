#pragma once

#include <QUndoCommand>
#include <memory>

#include "document/net_document.h"

namespace petri {

// A command pushed after its change was made: the stack's first redo finds
// the change done. Undo and redo tell the document before and after they
// change the net, so gestures end first and the picture follows.
class DocumentCommand : public QUndoCommand {
 public:
  void redo() final;
  void undo() final;
  // The name again, in the language shown now.
  void retranslate() { setText(name_()); }

 protected:
  DocumentCommand(NetDocument& document, CommandName name)
      : QUndoCommand(name()), document_(document), name_(std::move(name)) {}
  virtual void apply(bool redo) = 0;
  NetDocument& document_;

 private:
  CommandName name_;
  bool done_ = true;
};

// An edit of the editor's: one element, one arc, one dialog's OK.
class EditCommand : public DocumentCommand {
 public:
  // Named by `name`, or else by the edit's phrase.
  EditCommand(NetDocument& document, std::unique_ptr<NetEdit> edit, CommandName name = {});

 private:
  void apply(bool redo) override;
  std::unique_ptr<NetEdit> edit_;
};

// Holds the state that the present one replaced (or that replaced it) and
// swaps the two: the command keeps one copy of the net, never two.
template <class State, State (NetDocument::*Take)() const, void (NetDocument::*Put)(const State&)>
class SwapCommand : public DocumentCommand {
 public:
  SwapCommand(NetDocument& document, CommandName name, State other)
      : DocumentCommand(document, std::move(name)), other_(std::move(other)) {}

 private:
  void apply(bool) override {
    State present = (document_.*Take)();
    (document_.*Put)(other_);
    other_ = std::move(present);
  }
  State other_;
};

// A change of the whole net: Clear, Open, Reload, the matrix editor.
using WholeNetCommand = SwapCommand<NetDocument::WholeState, &NetDocument::wholeState, &NetDocument::restoreWholeState>;
// One step or a timed run: tokens, countdowns, the time panel and the
// random generator.
using StepsCommand = SwapCommand<NetDocument::StepState, &NetDocument::stepState, &NetDocument::restoreStepState>;

}  // namespace petri
