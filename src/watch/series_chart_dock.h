#pragma once

#include <QDockWidget>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <map>

#include "files/net_file.h"
#include "sim/step_history.h"

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QValueAxis;

namespace petri {

class CatchUp;

// "График": the tokens of the chosen places over the steps and how often
// each transition fired, fed by a step history. The charts catch up a few
// times a second (see CatchUp), so a fast run never waits for them: they
// fall behind instead, and a hidden dock does no work at all.
class SeriesChartDock : public QDockWidget {
  Q_OBJECT
 public:
  SeriesChartDock(StepHistory& history, const NetStore& store, QWidget* parent = nullptr);
  ~SeriesChartDock() override;

  static constexpr int kDefaultPlaces = 10;  // chosen when first seen, while fewer are
  static constexpr int kMaxPoints = 2000;    // per line; longer runs are thinned evenly
  static constexpr int kMaxBars = 100;       // transitions in list order

  // Brings the charts up to the history at once.
  void refresh();

  // What the charts show, for tests and for the check list.
  QList<QPointF> points(int placeNumber) const;
  QList<int> chosenPlaces() const;
  void choosePlace(int placeNumber, bool chosen);
  QStringList barCategories() const;
  QList<double> barValues() const;
  int refreshes() const { return refreshes_; }

  // The exports; each writes its file atomically.
  FileResult exportCsv(const QString& path) const;
  FileResult exportPng(const QString& path);
  FileResult exportSvg(const QString& path);

  // Asked for a file name by the export buttons (a save dialog unless set).
  std::function<QString(const QString& filter)> askFileName;
  std::function<void(const QString& message)> showError;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The charts' own texts, which the language switch does not reach.
  void nameCharts();
  void redraw();
  void syncPlaces();
  void rebuildLines();
  void updateBars();
  void runExport(const QString& filter, const std::function<FileResult(const QString&)>& write);
  QByteArray pictureBytes(bool svg);

  StepHistory& history_;
  const NetStore& store_;
  CatchUp* catchUp_ = nullptr;
  QWidget* charts_ = nullptr;
  QChart* lineChart_ = nullptr;
  QChartView* lineView_ = nullptr;
  QValueAxis* stepAxis_ = nullptr;
  QValueAxis* tokenAxis_ = nullptr;
  QChart* barChart_ = nullptr;
  QBarSet* bars_ = nullptr;
  QBarCategoryAxis* barAxis_ = nullptr;
  QValueAxis* countAxis_ = nullptr;
  QListWidget* placeList_ = nullptr;
  std::map<int, QListWidgetItem*> items_;  // by place number
  std::map<int, QLineSeries*> lines_;      // of the chosen places
  std::map<int, bool> seen_;               // every place number met, chosen or not
  bool syncing_ = false;
  int refreshes_ = 0;
};

}  // namespace petri
