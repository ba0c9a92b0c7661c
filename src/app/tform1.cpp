#include "app/tform1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>

#include "analysis_ui/analysis_menu.h"
#include "app/icons.h"
#include "app/language.h"
#include "app/picture_commands.h"
#include "app/plain_dialog.h"
#include "app/zoom_controller.h"
#include "document/editor_texts.h"
#include "editor/element_dialogs.h"
#include "export/net_picture.h"
#include "files/net_file.h"
#include "matrix/petri_edit.h"
#include "model/integer_text.h"
#include "pnml/any_net_file.h"
#include "sim/timer_options.h"

namespace petri {

namespace {

Qt::CursorShape ToQt(CursorShape c) {
  switch (c) {
    case CursorShape::Drag:
      return Qt::DragMoveCursor;
    case CursorShape::PointingHand:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

std::string Local(const QString& path) { return path.toStdString(); }

}  // namespace

TForm1::TForm1(std::unique_ptr<UserPrompts> prompts)
    : prompts_(prompts ? std::move(prompts) : std::make_unique<UserPrompts>()) {
  setObjectName(QStringLiteral("Form1"));
  connect(&document_, &NetDocument::fileChanged, this, &TForm1::ShowCaption);
  connect(&document_, &NetDocument::modifiedChanged, this, &QWidget::setWindowModified);
  connect(&document_, &NetDocument::stepCountChanged, this, &TForm1::ShowTime);
  connect(&document_, &NetDocument::netChanged, this, &TForm1::RedrawAll);
  connect(&document_, &NetDocument::aboutToChange, this, [this] { editor_.cancelGesture(); });
  document_.setFile({QString(), FileFormat::NetText, tr("СЕТИ ПЕТРИ")});
  setWindowIcon(ButterflyIcon());
  setGeometry(285, 177, 849, 543);
  setFont(ArialFont(11));
  setBackgroundRole(QPalette::Button);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  BuildMenus();
  BuildToolBars();

  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ClientArea"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox->setBackgroundRole(QPalette::Button);
  Image1 = new CanvasView(picture_, *this);
  ScrollBox->setWidget(Image1);
  setCentralWidget(ScrollBox);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  BuildDialogs();
  BuildZoomAndPictures();
}

void TForm1::BuildZoomAndPictures() {
  Image1->drawScene = [this](Canvas& c) { DrawScene(c); };
  Zoom = new ZoomController(
      *ScrollBox, *Image1, [this] { return netShownArea(document_.store(), renderer_.showNames); }, this);
  QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("N7"));
  Zoom->addMenu(*view);
  LanguageSwitcher::instance().addMenu(*view);
  Pictures = new PictureCommands(
      *this, {[this]() -> const NetStore& { return document_.store(); }, [this] { return renderer_.showNames; },
              [this](const QString& text) { prompts_->Error(this, text); }});
  QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("N1"));
  Pictures->addTo(*file, file->findChild<QAction*>(QStringLiteral("N14")));
}

void TForm1::DrawScene(Canvas& canvas) {
  drawWholeNet(canvas, document_.store(), renderer_.showNames);
  const EditorState& s = editor_.S;
  if (s.ArcDragging && !s.FirstRubberBand)
    NetRenderer(canvas).drawArc(s.RubberStartX, s.RubberStartY, s.RubberEndX, s.RubberEndY, 0);
}

// The children that call back into the window (the canvas, the dialogs, the
// timer) go first, while the document, the picture and the editor they
// reach are still whole.
TForm1::~TForm1() {
  Timer1->stop();
  delete takeCentralWidget();
  for (QDialog* d :
       std::initializer_list<QDialog*>{TimerOptions_, PositionOptions_, PerehodOptions_, PetriEdit_, TextOptions_})
    delete d;
  if (appCursorSet_) QApplication::restoreOverrideCursor();
}

// In the program's order: timer, place, transition, matrix and label dialogs.
void TForm1::BuildDialogs() {
  TimerOptions_ = new TTimerOptions(this);
  PositionOptions_ = new TPositionOptions(this);
  PerehodOptions_ = new TPerehodOptions(this);
  PetriEdit_ = new TPetriEdit(this);
  TextOptions_ = new TTextOptions(this);
  PetriEdit_->ShowError = [this](const QString& message) { prompts_->Error(PetriEdit_, message); };
}

void TForm1::BuildMenus() {
  const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  const auto withImage = [](QAction* a, int image, const QString& hint = QString()) {
    a->setIcon(MenuImage(image));
    if (!hint.isEmpty()) {
      a->setToolTip(hint);
      a->setStatusTip(hint);
    }
    return a;
  };

  QMenu* file = menuBar()->addMenu(tr("Файл"));
  file->setObjectName(QStringLiteral("N1"));
  N2 = withImage(item(file, "N2", tr("Новый"), &TForm1::N2Click), 6);
  N5 = withImage(item(file, "N5", tr("Открыть"), &TForm1::N5Click), 7);
  N4 = withImage(item(file, "N4", tr("Сохранить"), &TForm1::N4Click), 8);
  N3 = withImage(item(file, "N3", tr("Сохранить как"), &TForm1::N3Click), 9);
  file->addSeparator()->setObjectName(QStringLiteral("N14"));
  N6 = item(file, "N6", tr("Выход"), &TForm1::N6Click);

  QMenu* edit = menuBar()->addMenu(tr("Правка"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  UndoItem = item(edit, "UndoItem", tr("Отменить"), &TForm1::UndoClick);
  UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  RedoItem = item(edit, "RedoItem", tr("Повторить"), &TForm1::RedoClick);
  RedoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  QUndoStack& undo = document_.undoStack();
  connect(&undo, &QUndoStack::indexChanged, this, &TForm1::ShowUndoState);
  connect(&undo, &QUndoStack::cleanChanged, this, &TForm1::ShowUndoState);
  ShowUndoState();

  QMenu* view = menuBar()->addMenu(tr("Вид"));
  view->setObjectName(QStringLiteral("N7"));
  N8 = item(view, "N8", tr("Панель инструментов"), &TForm1::N8Click);
  N18 = item(view, "N18", tr("Панель запуска"), &TForm1::N18Click);
  N20 = item(view, "N20", tr("Надписи"), &TForm1::N20Click);
  // The handlers flip the ticks themselves.
  for (QAction* a : {N8, N18, N20}) {
    a->setCheckable(true);
    a->setChecked(true);
    disconnect(a, &QAction::triggered, this, nullptr);
  }
  connect(N8, &QAction::triggered, this, [this] { N8->setChecked(!N8->isChecked()), N8Click(); });
  connect(N18, &QAction::triggered, this, [this] { N18->setChecked(!N18->isChecked()), N18Click(); });
  connect(N20, &QAction::triggered, this, [this] { N20->setChecked(!N20->isChecked()), N20Click(); });
  ElementNamesItem = item(view, "ElementNamesItem", tr("Имена элементов"), &TForm1::ElementNamesClick);
  ElementNamesItem->setCheckable(true);
  ElementNamesItem->setChecked(false);

  QMenu* picture = menuBar()->addMenu(tr("Рисунок"));
  picture->setObjectName(QStringLiteral("N16"));
  N17 = item(picture, "N17", tr("Очистить"), &TForm1::N17Click);

  QMenu* run = menuBar()->addMenu(tr("Выполнить"));
  run->setObjectName(QStringLiteral("N10"));
  N11 = withImage(item(run, "N11", tr("Запуск"), &TForm1::ToolButton7Click), 1, tr("Запуск сети"));
  N12 = withImage(item(run, "N12", tr("Шаг за шагом"), &TForm1::N12Click), 0, tr("Выполнить сеть по шагам"));
  run->addSeparator()->setObjectName(QStringLiteral("N15"));
  N13 = withImage(item(run, "N13", tr("Остановить"), &TForm1::ToolButton9Click), 2, tr("Остановить выполнение сети"));
  run->addSeparator()->setObjectName(QStringLiteral("N23"));
  N24 = withImage(item(run, "N24", tr("Перезагрузить сеть"), &TForm1::ToolButton8Click), 4);
  run->addSeparator()->setObjectName(QStringLiteral("N9"));
  N22 = withImage(item(run, "N22", tr("Табличный редактор сети"), &TForm1::ToolButton17Click), 5);
  run->addSeparator()->setObjectName(QStringLiteral("N21"));
  N19 = withImage(item(run, "N19", tr("Установка таймера"), &TForm1::ToolButton11Click), 3, tr("Установить таймер"));
  installAnalysisMenu(this, document_);
}

void TForm1::BuildToolBars() {
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setMovable(false);
  ToolBar2->setFloatable(false);
  ToolBar2->setIconSize(QSize(16, 16));
  ToolBar2->setFixedHeight(24);
  ToolBar2->setContentsMargins(0, 0, 0, 0);
  ToolBar2->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: 0px; }"));
  ToolBar2->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, ToolBar2);

  const auto spacer = [this](int width, const char* name) {
    auto* w = new QWidget(ToolBar2);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedSize(width, 22);
    ToolBar2->addWidget(w);
  };
  const auto separator = [this](const char* name) {
    ToolBar2->addSeparator()->setObjectName(QString::fromLatin1(name));
  };
  const auto button = [this](const char* name, QAction* linked, int image) {
    auto* a = new QAction(MenuImage(image), linked->text(), this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(linked->toolTip().isEmpty() ? linked->text() : linked->toolTip());
    a->setStatusTip(a->toolTip());
    ToolBar2->addAction(a);
    if (QWidget* w = ToolBar2->widgetForAction(a)) w->setFixedSize(23, 22);
    return a;
  };

  spacer(58, "ToolBar2Indent");
  spacer(8, "ToolButton15");
  ToolButton6 = button("ToolButton6", N12, 0);
  connect(ToolButton6, &QAction::triggered, this, &TForm1::N12Click);
  separator("ToolButton12");
  ToolButton7 = button("ToolButton7", N11, 1);
  ToolButton7->setCheckable(true);
  connect(ToolButton7, &QAction::triggered, this, &TForm1::ToolButton7Click);
  ToolButton9 = button("ToolButton9", N13, 2);
  connect(ToolButton9, &QAction::triggered, this, &TForm1::ToolButton9Click);
  separator("ToolButton10");
  ToolButton8 = button("ToolButton8", N24, 4);
  ToolButton8->setToolTip(tr("Перезагрузить сеть"));
  connect(ToolButton8, &QAction::triggered, this, &TForm1::ToolButton8Click);
  separator("ToolButton16");
  ToolButton17 = button("ToolButton17", N22, 5);
  ToolButton17->setToolTip(tr("Табличный редактор сети"));
  connect(ToolButton17, &QAction::triggered, this, &TForm1::ToolButton17Click);
  separator("ToolButton18");

  Panel1 = new QWidget(ToolBar2);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedSize(115, 22);
  Panel1->setToolTip(tr("Время выполнения сети"));
  auto* caption = new QLabel(tr("        Время:"), Panel1);
  caption->setObjectName(QStringLiteral("Panel1Caption"));
  caption->setFont(ArialFont(12));
  caption->setGeometry(0, 0, 80, 22);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label1 = new QLabel(QStringLiteral("0"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(ArialFont(16));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->move(80, 1);
  Label1->adjustSize();
  ToolBar2->addWidget(Panel1);
  separator("ToolButton13");
  ToolButton11 = button("ToolButton11", N19, 3);
  connect(ToolButton11, &QAction::triggered, this, &TForm1::ToolButton11Click);
  separator("ToolButton14");

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setOrientation(Qt::Vertical);
  ToolBar1->setIconSize(QSize(43, 44));
  ToolBar1->setFixedWidth(56);
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: 0px; }"));
  ToolBar1->toggleViewAction()->setVisible(false);
  addToolBar(Qt::LeftToolBarArea, ToolBar1);

  tools_ = new QActionGroup(this);
  tools_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto tool = [this](const char* name, int image, const QString& hint, Tool t) {
    auto* a = new QAction(ToolImage(image), hint, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    tools_->addAction(a);
    ToolBar1->addAction(a);
    if (QWidget* w = ToolBar1->widgetForAction(a)) w->setFixedSize(56, 54);
    connect(a, &QAction::triggered, this, [this, a, t] { editor_.ToolButtonClick(t, a->isChecked()); });
    return a;
  };
  ToolButton1 = tool("ToolButton1", 0, tr("Нарисовать позицию"), Tool::Place);
  ToolButton2 = tool("ToolButton2", 1, tr("Нарисовать переход"), Tool::Transition);
  ToolButton3 = tool("ToolButton3", 2, tr("Нарисовать дугу"), Tool::Arc);
  ToolButton4 = tool("ToolButton4", 3, tr("Перемещение элемента"), Tool::Move);
  ToolButton5 = tool("ToolButton5", 4, tr("удаление"), Tool::Delete);
  ToolButton19 = tool("ToolButton19", 5, tr("Текстовые метки"), Tool::Label);
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FormActivate();
}

// Runs once, when the window is first shown. The net, the counters and the
// gestures start empty with the document and the editor, so a net opened
// before the window appeared stays.
void TForm1::FormActivate() {
  if (activated_) return;
  activated_ = true;
  // Qt widgets paint double-buffered already.
  picture_.SetPenColor(colors::Black);
}

void TForm1::ShowTime() {
  Label1->setText(QString::number(document_.stepCount()));
  Label1->adjustSize();
  // The panel keeps its designed width until the count needs more.
  Panel1->setFixedWidth(std::max(115, Label1->x() + Label1->width() + 2));
}

void TForm1::ShowCaption() {
  setWindowTitle(document_.file().caption + QStringLiteral("[*]"));
  setWindowModified(document_.isModified());
}

void TForm1::ShowUndoState() {
  const QUndoStack& undo = document_.undoStack();
  const auto show = [](QAction* a, bool can, const QString& verb, const QString& what) {
    a->setEnabled(can);
    a->setStatusTip(can ? verb + QStringLiteral(": ") + what : verb);
  };
  show(UndoItem, undo.canUndo(), tr("Отменить"), undo.undoText());
  show(RedoItem, undo.canRedo(), tr("Повторить"), undo.redoText());
}

void TForm1::Repaint() {
  Image1->update();
  if (Zoom != nullptr) Zoom->netChanged();
}

void TForm1::RedrawAll() {
  renderer_.clearImage();
  renderer_.draw(document_.store());
  Repaint();
}

void TForm1::StopTimer() {
  Timer1->stop();
  document_.endRun();
}

void TForm1::UndoClick() {
  ToolButton9Click();
  document_.undoStack().undo();
}

void TForm1::RedoClick() {
  ToolButton9Click();
  document_.undoStack().redo();
}

// ---- Clear, Stop, Exit and the view ----

void TForm1::ToolButton9Click() {
  StopTimer();
  ToolButton7->setChecked(false);
}

void TForm1::ReleaseTools() {
  editor_.ResetForClear();
  for (QAction* a : tools_->actions()) a->setChecked(false);
}

void TForm1::ClearNet() {
  NetStore& store = document_.store();
  store.placeCount = 0;
  store.transitionCount = 0;
  document_.setStepCount(0);
  store.clear();
}

// An empty net has nothing to save: after Clear the net counts as unchanged.
void TForm1::N17Click() {
  ToolButton9Click();
  ReleaseTools();
  document_.changeWholeNet(tr("очистка"), [this] { ClearNet(); });
  document_.markUnchanged();
}

void TForm1::N6Click() { close(); }

void TForm1::closeEvent(QCloseEvent* e) {
  if (!MaySetNetAside()) {
    e->ignore();
    return;
  }
  StopTimer();
  e->accept();
}

void TForm1::N8Click() {
  N8->setChecked(!N8->isChecked());
  ToolBar1->setVisible(N8->isChecked());
}

void TForm1::N18Click() {
  N18->setChecked(!N18->isChecked());
  ToolBar2->setVisible(N18->isChecked());
}

void TForm1::N20Click() {
  N20->setChecked(!N20->isChecked());
  renderer_.showNames = N20->isChecked();
  RedrawAll();
}

void TForm1::ElementNamesClick() {
  renderer_.showElementNames = ElementNamesItem->isChecked();
  RedrawAll();
}

// ---- steps and the timed run ----

// The step paints the net over the present picture, as it always has.
void TForm1::N12Click() {
  if (document_.step()) {
    renderer_.draw(document_.store());
    Repaint();
  }
}

void TForm1::ToolButton7Click() {
  ToolButton7->setChecked(true);
  if (Timer1->isActive()) return;
  document_.beginRun();
  Timer1->start();
}

void TForm1::Timer1Timer() {
  Timer1->stop();
  if (document_.runStep()) {
    renderer_.draw(document_.store());
    Repaint();
  }
  Timer1->start();
}

void TForm1::ToolButton11Click() {
  if (TimerOptions_ == nullptr || !prompts_->Exec(*TimerOptions_)) return;
  const int interval = TimerOptions_->Edit1->text().toInt();
  // Setting the same interval must not restart the pause under way.
  if (interval != Timer1->interval()) Timer1->setInterval(interval);
}

void TForm1::ToolButton17Click() {
  if (PetriEdit_ == nullptr) return;
  PetriEdit_->Fill(Show_Grid(document_.store()));
  if (prompts_->Exec(*PetriEdit_)) Save_Change();
}

void TForm1::Save_Change() {
  document_.changeWholeNet(tr("табличный редактор"),
                           [this] { ApplyMatrixBuffers(PetriEdit_->Buffers, document_.store()); });
}

// ---- files ----

bool TForm1::SaveToFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return SaveToFile(fileName, suffix == QLatin1String("pnml") || suffix == QLatin1String("xml") ? FileFormat::Pnml
                                                                                                : FileFormat::NetText);
}

bool TForm1::SaveToFile(const QString& fileName, FileFormat format) {
  const FileResult r = saveNetFile(Local(fileName), document_.store(),
                                   format == FileFormat::Pnml ? NetFormat::Pnml : NetFormat::NetFile);
  if (!r.ok) {
    prompts_->Error(this, QString::fromStdString(r.message));
    return false;
  }
  document_.setFile({fileName, format, fileName});
  document_.markUnchanged();
  if (format == FileFormat::NetText && !namesNoticeShown_ && countNames(document_.store()) > 0) {
    ShowStatus(kNamesNotKeptMessage);
    namesNoticeShown_ = true;
  }
  return true;
}

bool TForm1::OpenAsCommand(const QString& text, const QString& fileName) {
  // A file that is no net (or a folder, or too large) leaves the net and the
  // current file as they are.
  std::string bytes;
  FileResult r = readFileBytes(Local(fileName), bytes);
  if (r.ok && looksLikePnml(bytes)) return OpenPnmlAsCommand(text, fileName, bytes);
  if (r.ok && !hasNetHeader(bytes)) r = FileResult::fail(notANetMessage("«" + escapeControls(Local(fileName)) + "»"));
  if (!r.ok) {
    prompts_->Error(this, QString::fromStdString(r.message));
    return false;
  }
  document_.changeWholeNet(text, [&] {
    ClearNet();
    r = parseNet(bytes, document_.store());
    // A half-read net is never anybody's file: Save must ask for a name. The
    // caption keeps its text then.
    FileState file = document_.file();
    file.path = r.ok ? fileName : QString();
    file.format = FileFormat::NetText;
    if (r.ok) file.caption = fileName;
    document_.setFile(file);
  });
  if (!r.ok) {
    prompts_->Error(this, QString::fromStdString(r.message));
    return false;
  }
  document_.markUnchanged();
  return true;
}

bool TForm1::OpenPnmlAsCommand(const QString& text, const QString& fileName, const std::string& bytes) {
  NetStore read;
  PnmlReadInfo info;
  const FileResult r = parseNetBytes(bytes, Local(fileName), read, nullptr, &info);
  if (!r.ok) {
    prompts_->Error(this, QString::fromStdString(r.message));
    return false;
  }
  const NetSnapshot net = read.snapshot();
  document_.changeWholeNet(text, [&] {
    ClearNet();
    document_.store().restore(net);
    document_.setFile({fileName, FileFormat::Pnml, fileName});
  });
  document_.markUnchanged();
  namesNoticeShown_ = false;
  std::string notes;
  for (const std::string& n : info.notes) notes += (notes.empty() ? "" : " ") + n;
  if (!notes.empty()) ShowStatus(notes);
  return true;
}

bool TForm1::MaySetNetAside() {
  if (!document_.isModified()) return true;
  switch (prompts_->AskSaveChanges(this)) {
    case UserPrompts::SaveAnswer::Yes:
      return SaveToCurrentOrAsk();
    case UserPrompts::SaveAnswer::No:
      return true;
    default:
      return false;
  }
}

bool TForm1::SaveToCurrentOrAsk() {
  const QString current = document_.file().path;
  if (!current.isEmpty() && fileExists(Local(current))) return SaveToFile(current, document_.file().format);
  const QString name = prompts_->SaveFileName(this);
  return !name.isEmpty() && SaveToFile(name);
}

void TForm1::N2Click() {
  ToolButton9Click();
  if (!MaySetNetAside()) return;
  ReleaseTools();
  document_.changeWholeNet(tr("новая сеть"), [this] {
    ClearNet();
    document_.setFile({QString(), FileFormat::NetText, tr("Сети Петри")});
  });
  document_.markUnchanged();
  ScrollBox->horizontalScrollBar()->setValue(0);
  ScrollBox->verticalScrollBar()->setValue(0);
}

void TForm1::N5Click() {
  ToolButton9Click();
  if (!MaySetNetAside()) return;
  const QString name = prompts_->OpenFileName(this);
  if (name.isEmpty() || !fileExists(Local(name))) return;
  ReleaseTools();
  OpenAsCommand(tr("открытие %1").arg(QFileInfo(name).fileName()), name);
}

void TForm1::OpenFile(const QString& fileName) {
  ToolButton9Click();
  ReleaseTools();
  OpenAsCommand(tr("открытие %1").arg(QFileInfo(fileName).fileName()), fileName);
}

void TForm1::OpenAskingToSave(const QString& fileName) {
  ToolButton9Click();
  if (MaySetNetAside()) OpenFile(fileName);
}

void TForm1::N4Click() { SaveToCurrentOrAsk(); }

void TForm1::N3Click() {
  const QString name = prompts_->SaveFileName(this);
  if (!name.isEmpty()) SaveToFile(name);
}

void TForm1::ToolButton8Click() {
  StopTimer();
  const QString name = document_.file().path;
  if (name.isEmpty() || !fileExists(Local(name))) {
    prompts_->Message(this, tr("Чтобы перезагрузить сеть, ее нужно сохранить!"));
    return;
  }
  ToolButton9Click();
  ReleaseTools();
  OpenAsCommand(tr("перезагрузка сети"), name);
}

// ---- canvas ----

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
  editor_.Image1MouseDown(button == Qt::LeftButton, x, y);
}
void TForm1::Image1MouseMove(int x, int y) {
  editor_.Image1MouseMove(x, y);
  ShowElementTip(x, y);
}

void TForm1::ShowElementTip(int x, int y) {
  NetStore& store = document_.store();
  bool found = false;
  QString tip;
  if (const Place* p = store.placeAt(x, y, found); found && !p->name.empty())
    tip = QStringLiteral("P%1: %2").arg(p->number).arg(QString::fromStdString(p->name));
  else if (const Transition* t = store.transitionAt(x, y, found); found && !t->name.empty())
    tip = QStringLiteral("t%1: %2").arg(t->number).arg(QString::fromStdString(t->name));
  if (tip == Image1->toolTip()) return;
  Image1->setToolTip(tip);
  if (!tip.isEmpty()) statusBar()->showMessage(tip, 8000);
}
void TForm1::Image1MouseUp(Qt::MouseButton, int x, int y) { editor_.Image1MouseUp(x, y); }
void TForm1::Image1DblClick() { editor_.Image1DblClick(); }
void TForm1::Image1GestureLost() {
  if (!editor_.gestureInProgress()) return;
  editor_.cancelGesture();
  Repaint();
}

void TForm1::SetCanvasCursor(CursorShape c) { Image1->setCursor(ToQt(c)); }

void TForm1::SetAppCursor(CursorShape c) {
  if (appCursorSet_) {
    QApplication::restoreOverrideCursor();
    appCursorSet_ = false;
  }
  if (c != CursorShape::Default) {
    QApplication::setOverrideCursor(ToQt(c));
    appCursorSet_ = true;
  }
}

void TForm1::ShowStatus(const std::string& text) { statusBar()->showMessage(shownEditorMessage(text), 8000); }

std::optional<int> TForm1::AskTokens(int number, int tokens) {
  TPositionOptions& d = *PositionOptions_;
  d.setWindowTitle(tr("Позиция P%1").arg(number));
  d.UpDown1->SetPosition(tokens);
  d.Edit1->setText(QString::number(tokens));
  if (!prompts_->Exec(d)) return std::nullopt;
  int value = 0;
  if (!ToInt(d.Edit1->text().toStdString(), value)) {
    prompts_->Error(this, QString::fromStdString(NotAnIntegerMessage(d.Edit1->text().toStdString())));
    return std::nullopt;
  }
  return value;
}

std::optional<EditorHost::PriorityDelay> TForm1::AskPriorityDelay(int number, int priority, int delay) {
  TPerehodOptions& d = *PerehodOptions_;
  d.setWindowTitle(tr("Переход t%1").arg(number));
  d.UpDown1->SetPosition(priority);
  d.Edit1->setText(QString::number(priority));
  d.UpDown2->SetPosition(delay);
  d.Edit2->setText(QString::number(delay));
  if (!prompts_->Exec(d)) return std::nullopt;
  PriorityDelay v{};
  for (auto [box, out] : {std::pair{d.Edit1, &v.priority}, std::pair{d.Edit2, &v.delay}}) {
    const std::string text = box->text().toStdString();
    if (!ToInt(text, *out)) {
      prompts_->Error(this, QString::fromStdString(NotAnIntegerMessage(text)));
      return std::nullopt;
    }
  }
  return v;
}

std::optional<std::string> TForm1::AskLabelText(const std::string& text) {
  TTextOptions& d = *TextOptions_;
  d.Edit1->setText(QString::fromStdString(text));
  if (!prompts_->Exec(d)) return std::nullopt;
  return d.Edit1->text().toStdString();
}

}  // namespace petri
