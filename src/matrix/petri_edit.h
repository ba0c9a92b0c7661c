#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <functional>

#include "matrix/matrix_buffers.h"

class QScrollArea;

namespace petri {

// The matrix editor window: D+ and D-, the marking, the delays and the
// priorities as tables of cells.
class TPetriEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TPetriEdit(QWidget* parent);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  QTableWidget *StringGrid1, *StringGrid2, *StringGrid3, *StringGrid4, *StringGrid5;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QStatusBar* StatusBar1;

  // Fills and lays out the tables for the contents of a net.
  void Fill(const MatrixContents& contents);
  // OK: reads every table into the buffers and closes with the OK result;
  // on a cell that is no integer it says so, selects that cell and stays
  // open with the buffers as they were.
  void BitBtn1Click();
  void ShowHint(const QString& hint);

  MatrixBuffers Buffers;
  // How conversion errors are shown (a message box unless replaced).
  std::function<void(const QString&)> ShowError;
  MatrixLayout Layout() const { return layout_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PlaceControls();
  void FillGrid(QTableWidget* grid, const GridTexts& texts);
  void FitToScreen();

  QScrollArea* scroll_;
  QWidget* client_;
  MatrixLayout layout_;
  MatrixContents contents_;
};

}  // namespace petri
