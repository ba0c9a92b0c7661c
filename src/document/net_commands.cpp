#include "document/net_commands.h"

#include "document/editor_texts.h"

namespace petri {

void DocumentCommand::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  document_.notifyAboutToChange();
  apply(true);
  document_.notifyChanged();
}

void DocumentCommand::undo() {
  document_.notifyAboutToChange();
  apply(false);
  document_.notifyChanged();
}

EditCommand::EditCommand(NetDocument& document, std::unique_ptr<NetEdit> edit, CommandName name)
    : DocumentCommand(document,
                      name ? std::move(name) : CommandName([e = edit.get()] { return shownText(e->text()); })),
      edit_(std::move(edit)) {}

void EditCommand::apply(bool redo) {
  if (redo)
    edit_->redo(document_.store());
  else
    edit_->undo(document_.store());
}

}  // namespace petri
