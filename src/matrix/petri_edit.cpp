#include "matrix/petri_edit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyledItemDelegate>

#include "app/plain_dialog.h"
#include "files/net_file_lines.h"

namespace petri {

namespace {

constexpr int kCell = 17;
constexpr int kStatusHeight = 19;

// Marks every cell the user typed into, also when the text typed is the one
// that was there: such a cell reads by the editor's ranges, the others keep
// the net's values.
class TypedCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, true, Qt::UserRole);
  }
};

QTableWidget* MakeGrid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->horizontalHeader()->setMinimumSectionSize(1);
  g->verticalHeader()->setMinimumSectionSize(1);
  g->horizontalHeader()->setDefaultSectionSize(kCell);
  g->verticalHeader()->setDefaultSectionSize(kCell);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setEditTriggers(QAbstractItemView::AllEditTriggers);
  g->setTabKeyNavigation(true);
  g->setShowGrid(true);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setFont(ArialFont(10));
  g->viewport()->setMouseTracking(true);
  g->setItemDelegate(new TypedCellDelegate(g));
  return g;
}

// Which table a grid is and how its cells read.
struct GridRole {
  CellKind kind;
  const std::vector<int>* values1;               // marking, delays, priorities: [n - 1]
  const std::vector<std::vector<int>>* values2;  // matrices: [transition - 1][place - 1]
};

}  // namespace

TPetriEdit::TPetriEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PetriEdit"));
  setWindowTitle(tr("Табличный редктор"));
  setModal(true);
  setFont(WindowFont());

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  client_ = new QWidget;
  scroll_->setWidget(client_);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);

  const auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, client_);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    return l;
  };
  Label1 = label("Label1", tr("D+ (матрица входов)"));
  Label2 = label("Label2", tr("D- (матрица выходов)"));
  Label3 = label("Label3", tr("Начальная маркировка"));
  Label4 = label("Label4", tr("Задержки переходов"));
  Label5 = label("Label5", tr("Приоритеты переходов"));
  StringGrid1 = MakeGrid(client_, "StringGrid1");
  StringGrid2 = MakeGrid(client_, "StringGrid2");
  StringGrid3 = MakeGrid(client_, "StringGrid3");
  StringGrid4 = MakeGrid(client_, "StringGrid4");
  StringGrid5 = MakeGrid(client_, "StringGrid5");
  StringGrid3->setToolTip(QString());
  StringGrid3->setProperty("hint", tr("Количество фишек в i-й позиции"));
  StringGrid4->setProperty("hint", tr("Задержка срабатывания j-го перехода"));
  StringGrid5->setProperty("hint", tr("Приоритет срабатывания j-го перехода"));
  for (QTableWidget* g : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5}) {
    g->viewport()->installEventFilter(this);
    g->installEventFilter(this);
  }
  BitBtn1 = new QPushButton(tr("ОК"), client_);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(tr("Отмена"), client_);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(BitBtn1, &QPushButton::clicked, this, &TPetriEdit::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
  Fill(MatrixContents{});
}

void TPetriEdit::FillGrid(QTableWidget* grid, const GridTexts& texts) {
  const QSignalBlocker block(grid);
  grid->clear();
  grid->setColumnCount(texts.Cols);
  grid->setRowCount(texts.Rows);
  const QBrush fixed = palette().button();
  for (int r = 0; r < texts.Rows; ++r) {
    for (int c = 0; c < texts.Cols; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(texts.At(c, r)));
      if (r == 0 || c == 0) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(fixed);
      }
      grid->setItem(r, c, item);
    }
  }
}

void TPetriEdit::Fill(const MatrixContents& contents) {
  contents_ = contents;
  Buffers.Fit(contents.P, contents.T);
  FillGrid(StringGrid1, contents.DPlus);
  FillGrid(StringGrid2, contents.DMinus);
  FillGrid(StringGrid3, contents.Marking);
  FillGrid(StringGrid4, contents.Delays);
  FillGrid(StringGrid5, contents.Priorities);
  layout_ = ComputeMatrixLayout(contents.P, contents.T);
  PlaceControls();
}

void TPetriEdit::PlaceControls() {
  const MatrixLayout& l = layout_;
  Label1->move(32, 8);
  Label2->move(l.Label2Left, 8);
  StringGrid1->setGeometry(l.Grid1Left, l.Grid1Top, l.Grid1Width, l.Grid1Height);
  StringGrid2->setGeometry(l.Grid2Left, l.Grid2Top, l.Grid2Width, l.Grid2Height);
  Label3->move(24, l.Label3Top);
  StringGrid3->setGeometry(16, l.Grid3Top, l.Grid3Width, l.SmallGridHeight);
  Label4->move(24, l.Label4Top);
  StringGrid4->setGeometry(16, l.Grid4Top, l.Grid4Width, l.SmallGridHeight);
  Label5->move(32, l.Label5Top);
  StringGrid5->setGeometry(16, l.Grid5Top, l.Grid5Width, l.SmallGridHeight);
  BitBtn1->setGeometry(l.Button1Left, l.ButtonsTop, 75, 25);
  BitBtn2->setGeometry(l.Button2Left, l.ButtonsTop, 75, 25);
  FitToScreen();
}

// Up to the screen's size the window has exactly its laid-out size; a larger
// net scrolls inside a window that fits.
void TPetriEdit::FitToScreen() {
  const QRect avail = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  const int clientW = layout_.WindowWidth - frame.width();
  const int clientH = layout_.WindowHeight - frame.height();
  client_->setFixedSize(clientW, clientH - kStatusHeight);
  const int w = std::min(clientW, avail.width() - frame.width());
  const int h = std::min(clientH, avail.height() - frame.height());
  setFixedSize(w, h);
  scroll_->setGeometry(0, 0, w, h - kStatusHeight);
  StatusBar1->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
}

void TPetriEdit::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  StatusBar1->clearMessage();
  FitToScreen();
}

void TPetriEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TPetriEdit::ShowHint(const QString& hint) { StatusBar1->showMessage(hint); }

bool TPetriEdit::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
    for (QTableWidget* g : {StringGrid1, StringGrid2, StringGrid3, StringGrid4, StringGrid5}) {
      if (watched != g->viewport() && watched != g) continue;
      if (g == StringGrid1 || g == StringGrid2) {
        if (e->type() != QEvent::MouseMove) break;
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        const QPoint at = watched == g ? g->viewport()->mapFrom(g, pos) : pos;
        const int row = g->rowAt(at.y());
        const int col = g->columnAt(at.x());
        const bool cell = row >= 0 && col >= 0;
        ShowHint(QStringLiteral("%1*%2%3")
                     .arg(cell ? row : -1)
                     .arg(cell ? col : -1)
                     .arg(g == StringGrid1 ? tr(" переходы*входные позиции") : tr(" переходы*выходные позиции")));
      } else {
        ShowHint(g->property("hint").toString());
      }
      break;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TPetriEdit::BitBtn1Click() {
  if (QWidget* editor = QApplication::focusWidget(); editor != nullptr) editor->clearFocus();  // commit typing
  MatrixBuffers read = Buffers;
  read.Fit(contents_.P, contents_.T);
  const auto cellOf = [](QTableWidget* g, int col, int row, int original) {
    const QTableWidgetItem* item = g->item(row, col);
    CellInput c;
    c.text = item != nullptr ? item->text().toStdString() : std::string();
    c.Edited = item != nullptr && item->data(Qt::UserRole).toBool();
    c.Original = original;
    return c;
  };
  const auto fail = [this](QTableWidget* g, int col, int row, const std::string& text) {
    ShowError(QString::fromStdString(NotAnIntegerMessage(text)));
    g->setCurrentCell(row, col);
    g->setFocus();
  };
  const auto readLine = [&](QTableWidget* g, const std::vector<int>& original, std::vector<int>& out) {
    for (int k = 1; k < g->columnCount(); ++k) {
      const CellInput c = cellOf(g, k, 1, original[static_cast<size_t>(k) - 1]);
      const auto v = ReadCell(c, CellKind::Value);
      if (!v) {
        fail(g, k, 1, c.text);
        return false;
      }
      out[static_cast<size_t>(k) - 1] = *v;
    }
    return true;
  };
  const MatrixBuffers& o = contents_.Values;
  if (!readLine(StringGrid3, o.EditMarking, read.EditMarking)) return;
  if (!readLine(StringGrid4, o.EditDelay, read.EditDelay)) return;
  if (!readLine(StringGrid5, o.EditPriority, read.EditPriority)) return;
  for (int j = 1; j < StringGrid1->columnCount(); ++j) {
    for (int i = 1; i < StringGrid1->rowCount(); ++i) {
      const size_t ti = static_cast<size_t>(i) - 1;
      const size_t pj = static_cast<size_t>(j) - 1;
      const CellInput plus = cellOf(StringGrid1, j, i, o.EditDPlus[ti][pj]);
      const auto vp = ReadCell(plus, CellKind::Weight);
      if (!vp) return fail(StringGrid1, j, i, plus.text);
      const CellInput minus = cellOf(StringGrid2, j, i, o.EditDMinus[ti][pj]);
      const auto vm = ReadCell(minus, CellKind::Weight);
      if (!vm) return fail(StringGrid2, j, i, minus.text);
      read.EditDPlus[ti][pj] = *vp;
      read.EditDMinus[ti][pj] = *vm;
    }
  }
  Buffers = std::move(read);
  accept();
}

}  // namespace petri
