#include "watch/step_log_dock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QScrollBar>

#include "sim/explain.h"
#include "watch/catch_up.h"

namespace petri {

StepLogModel::StepLogModel(const StepHistory& history, const NetStore& store, QObject* parent)
    : QAbstractListModel(parent), history_(history), store_(store) {}

int StepLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant StepLogModel::data(const QModelIndex& index, int role) const {
  // Until the next catching up, an undo may have taken rows the view still
  // shows: they read as empty.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ ||
      static_cast<std::size_t>(index.row()) >= history_.size())
    return {};
  return lineText(history_.at(static_cast<std::size_t>(index.row())));
}

QString StepLogModel::lineText(const StepRecord& r) const {
  if (r.step == 0) return QCoreApplication::translate("petri::Watch", "Начало, время %1").arg(r.time);
  QString s = QCoreApplication::translate("petri::Watch", "Шаг %1, время %2: ").arg(r.step).arg(r.time);
  if (r.fired.empty()) return s + QCoreApplication::translate("petri::Watch", "ничего не сработало");
  s += r.fired.size() == 1 ? QCoreApplication::translate("petri::Watch", "сработал ")
                           : QCoreApplication::translate("petri::Watch", "сработали ");
  for (std::size_t i = 0; i < r.fired.size(); ++i) {
    if (i > 0) s += QStringLiteral(", ");
    const Transition* t = store_.transitionByNumber(r.fired[i]);
    s += t != nullptr ? QString::fromStdString(elementTitle(*t)) : QStringLiteral("t%1").arg(r.fired[i]);
  }
  return s;
}

void StepLogModel::sync() {
  const int n = static_cast<int>(history_.size());
  const bool grown = rows_ > 0 && n >= rows_ && history_.at(0).serial == firstSerial_ &&
                     history_.at(static_cast<std::size_t>(rows_ - 1)).serial == lastSerial_;
  if (grown && n > rows_) {
    beginInsertRows(QModelIndex(), rows_, n - 1);
    rows_ = n;
    endInsertRows();
  } else if (!grown) {
    beginResetModel();
    rows_ = n;
    endResetModel();
  }
  firstSerial_ = n > 0 ? history_.at(0).serial : 0;
  lastSerial_ = n > 0 ? history_.back().serial : 0;
}

StepLogDock::StepLogDock(StepHistory& history, const NetStore& store, QWidget* parent)
    : QDockWidget(QCoreApplication::translate("petri::Watch", "Журнал"), parent), history_(history) {
  setObjectName(QStringLiteral("LogDock"));
  model_ = new StepLogModel(history, store, this);
  view_ = new QListView;
  view_->setObjectName(QStringLiteral("StepLog"));
  view_->setModel(model_);
  view_->setUniformItemSizes(true);  // long logs stay quick to lay out
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWidget(view_);
  connect(view_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && static_cast<std::size_t>(index.row()) < history_.size())
      emit backToTime(history_.at(static_cast<std::size_t>(index.row())).time);
  });

  catchUp_ = new CatchUp(history_, *this, [this] { sync(); });
}

StepLogDock::~StepLogDock() = default;

void StepLogModel::reword() {
  if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
}

void StepLogDock::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) model_->reword();
  QDockWidget::changeEvent(event);
}

void StepLogDock::refresh() { catchUp_->now(); }

void StepLogDock::sync() {
  QScrollBar* bar = view_->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  model_->sync();
  if (atEnd) view_->scrollToBottom();
}

}  // namespace petri
