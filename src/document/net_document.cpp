#include "document/net_document.h"

#include "document/net_commands.h"

namespace petri {

NetDocument::NetDocument(QObject* parent) : QObject(parent) {
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(isModified()); });
}

NetDocument::~NetDocument() {
  // The commands refer to the document: they go while it is still whole.
  undo_.clear();
}

void NetDocument::setStepCount(int n) {
  stepCount_ = n;
  emit stepCountChanged(n);
}

void NetDocument::setFile(const FileState& file) {
  file_ = file;
  emit fileChanged();
}

bool NetDocument::isModified() const { return !undo_.isClean() || runSteps_ > 0; }

void NetDocument::markUnchanged() {
  commitRun();
  undo_.setClean();
  emit modifiedChanged(isModified());
}

void NetDocument::push(QUndoCommand* command) {
  commitRun();
  undo_.push(command);
  if (running_) runStart_ = stepState();
}

void NetDocument::pushEdit(std::unique_ptr<NetEdit> edit) { push(new EditCommand(*this, std::move(edit))); }

void NetDocument::changeWholeNet(const QString& text, const std::function<void()>& change) {
  commitRun();
  emit aboutToChange();
  WholeState before = wholeState();
  change();
  push(new WholeNetCommand(*this, text, std::move(before)));
  emit netChanged();
}

bool NetDocument::step() {
  StepState before = stepState();
  if (!simulator_.step()) return false;
  setStepCount(stepCount_ + 1);
  push(new StepsCommand(*this, tr("шаг %1").arg(stepCount_), std::move(before)));
  return true;
}

void NetDocument::beginRun() {
  if (running_) return;
  running_ = true;
  runStart_ = stepState();
  runSteps_ = 0;
}

bool NetDocument::runStep() {
  if (!simulator_.step()) return false;
  setStepCount(stepCount_ + 1);
  if (++runSteps_ == 1) emit modifiedChanged(true);
  return true;
}

void NetDocument::endRun() {
  commitRun();
  running_ = false;
}

void NetDocument::commitRun() {
  if (!running_ || runSteps_ == 0) return;
  const int steps = runSteps_;
  runSteps_ = 0;
  undo_.push(new StepsCommand(*this, tr("выполнение (%1 шагов)").arg(steps), std::move(runStart_)));
  runStart_ = stepState();
}

NetDocument::WholeState NetDocument::wholeState() const { return {store_.snapshot(), stepCount_, file_}; }

void NetDocument::restoreWholeState(const WholeState& s) {
  store_.restore(s.net);
  setStepCount(s.stepCount);
  setFile(s.file);
}

NetDocument::StepState NetDocument::stepState() const { return {store_.marking(), stepCount_, random_.State()}; }

void NetDocument::restoreStepState(const StepState& s) {
  store_.restoreMarking(s.marking);
  random_.SetState(s.random);
  setStepCount(s.stepCount);
}

}  // namespace petri
