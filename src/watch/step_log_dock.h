#pragma once

#include <QAbstractListModel>
#include <QDockWidget>

#include "sim/step_history.h"

class QListView;

namespace petri {

class CatchUp;

// The lines of the log: one per recorded step, oldest first.
class StepLogModel : public QAbstractListModel {
  Q_OBJECT
 public:
  StepLogModel(const StepHistory& history, const NetStore& store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // "Шаг 4, время 4: сработали t1, t3"; "Начало, время 0" for the start.
  QString lineText(const StepRecord& r) const;
  // Catches up with the history: new steps are inserted, anything else
  // (undo, the oldest let go, clear) resets the model.
  void sync();
  // Every line worded anew, in the language now shown.
  void reword();

 private:
  const StepHistory& history_;
  const NetStore& store_;
  int rows_ = 0;
  unsigned long long firstSerial_ = 0;
  unsigned long long lastSerial_ = 0;
};

// "Журнал": each step with its number, time and the transitions fired. A
// double click on a line asks to go back to the state after that step.
// It catches up with the history as the chart does.
class StepLogDock : public QDockWidget {
  Q_OBJECT
 public:
  StepLogDock(StepHistory& history, const NetStore& store, QWidget* parent = nullptr);
  ~StepLogDock() override;

  void refresh();
  QListView* view() const { return view_; }
  StepLogModel* model() const { return model_; }

 signals:
  // The time panel's value after the chosen step.
  void backToTime(long long time);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void sync();

  StepHistory& history_;
  StepLogModel* model_ = nullptr;
  QListView* view_ = nullptr;
  CatchUp* catchUp_ = nullptr;
};

}  // namespace petri
