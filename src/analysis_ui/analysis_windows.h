#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "analysis/analysis.h"

class QScrollArea;

namespace petri {

class NetDocument;

// The properties of the net in sentences, with "Показать" beside each
// witness, and tables of the bounds per place, the dead and live
// transitions and the invariants.
class PropertiesWindow : public QDialog {
  Q_OBJECT
 public:
  // `rerun` analyses the net again with priorities on or off (offered when
  // the net has priorities).
  PropertiesWindow(QWidget* parent, NetDocument& document, std::shared_ptr<const analysis::AnalysisReport> report,
                   std::function<void(bool priorities)> rerun = {});

 protected:
  // A language switch words the whole content again.
  void changeEvent(QEvent* e) override;

 private:
  void fill();

  NetDocument& document_;
  std::shared_ptr<const analysis::AnalysisReport> report_;
  std::function<void(bool priorities)> rerun_;
  QScrollArea* area_ = nullptr;
};

// The reachability graph drawn by Graphviz (up to 500 states), its counts,
// and export as DOT, SVG and PNG.
class ReachabilityGraphWindow : public QDialog {
  Q_OBJECT
 public:
  ReachabilityGraphWindow(QWidget* parent, NetDocument& document,
                          std::shared_ptr<const analysis::AnalysisReport> report);

  static constexpr uint64_t kDrawnStates = 500;
  static constexpr uint64_t kExportedStates = 100000;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  static QString saveText(const QString& format);
  void save(const QString& format);

  std::shared_ptr<const analysis::AnalysisReport> report_;
  std::string dot_;
};

// The minimal P- and T-invariants as equations, and what they cover.
class InvariantsWindow : public QDialog {
  Q_OBJECT
 public:
  InvariantsWindow(QWidget* parent, std::shared_ptr<const analysis::AnalysisReport> report);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void fill();

  std::shared_ptr<const analysis::AnalysisReport> report_;
  QScrollArea* area_ = nullptr;
};

}  // namespace petri
