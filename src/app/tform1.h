#pragma once

#include <QMainWindow>
#include <memory>

#include "app/canvas_view.h"
#include "app/user_prompts.h"
#include "document/net_document.h"
#include "editor/canvas_editor.h"
#include "model/net_store.h"
#include "render/net_renderer.h"
#include "render/qimage_canvas.h"

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;
class QTimer;
class QToolBar;

namespace petri {

class PictureCommands;
class ZoomController;
class TTimerOptions;
class TPositionOptions;
class TPerehodOptions;
class TPetriEdit;
class TTextOptions;

// The main window: shows the document, owns the picture and the tool state,
// and routes menu commands, tool buttons, canvas gestures and timer ticks.
class TForm1 : public QMainWindow, public CanvasMouse, public EditorHost {
  Q_OBJECT
 public:
  // Null prompts ask the user with the real dialogs. The window creates its
  // dialogs itself, so every command finds them.
  explicit TForm1(std::unique_ptr<UserPrompts> prompts = nullptr);
  ~TForm1() override;

  TTimerOptions* TimerOptions() const { return TimerOptions_; }
  TPositionOptions* PositionOptions() const { return PositionOptions_; }
  TPerehodOptions* PerehodOptions() const { return PerehodOptions_; }
  TPetriEdit* PetriEdit() const { return PetriEdit_; }
  TTextOptions* TextOptions() const { return TextOptions_; }

  void FormActivate();

  // Commands.
  void N2Click();            // New
  void N5Click();            // Open
  void N4Click();            // Save
  void N3Click();            // Save as
  void N6Click();            // Exit
  void N8Click();            // the left tool bar on or off
  void N18Click();           // the top tool bar on or off
  void N20Click();           // element names on or off
  void ElementNamesClick();  // names from PNML files instead of P1, t1
  void N17Click();           // Clear
  void N12Click();           // one step
  void ToolButton7Click();   // Start
  void ToolButton9Click();   // Stop
  void ToolButton8Click();   // Reload
  void ToolButton11Click();  // timer interval
  void ToolButton17Click();  // matrix editor
  void UndoClick();
  void RedoClick();
  void Timer1Timer();
  void Save_Change();  // the matrix editor's buffers into the net

  // Saves in the format the name's extension gives (.pnml or .xml: PNML).
  bool SaveToFile(const QString& fileName);
  bool SaveToFile(const QString& fileName, FileFormat format);
  // Opens a file as Open does, without the dialog.
  void OpenFile(const QString& fileName);
  // The same after Open's question whether to save the net's changes.
  void OpenAskingToSave(const QString& fileName);

  // CanvasMouse
  void Image1MouseDown(Qt::MouseButton button, int x, int y) override;
  void Image1MouseMove(int x, int y) override;
  void Image1MouseUp(Qt::MouseButton button, int x, int y) override;
  void Image1DblClick() override;
  void Image1GestureLost() override;

  // EditorHost
  void SetCanvasCursor(CursorShape c) override;
  void SetAppCursor(CursorShape c) override;
  std::optional<int> AskTokens(int number, int tokens) override;
  std::optional<PriorityDelay> AskPriorityDelay(int number, int priority, int delay) override;
  std::optional<std::string> AskLabelText(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void netEdited(std::unique_ptr<NetEdit> edit) override { document_.pushEdit(std::move(edit)); }

  // State, for the commands' callers and tests.
  NetDocument& Document() { return document_; }
  NetStore& Store() { return document_.store(); }
  CanvasEditor& Editor() { return editor_; }
  QImageCanvas& Picture() { return picture_; }
  NetRenderer& Renderer() { return renderer_; }
  const QString& CurrentFile() const { return document_.file().path; }
  bool Modified() const { return document_.isModified(); }

  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QAction* ToolButton1 = nullptr;
  QAction* ToolButton2 = nullptr;
  QAction* ToolButton3 = nullptr;
  QAction* ToolButton4 = nullptr;
  QAction* ToolButton5 = nullptr;
  QAction* ToolButton19 = nullptr;
  QAction* ToolButton6 = nullptr;
  QAction* ToolButton7 = nullptr;
  QAction* ToolButton9 = nullptr;
  QAction* ToolButton8 = nullptr;
  QAction* ToolButton17 = nullptr;
  QAction* ToolButton11 = nullptr;
  QAction *N2 = nullptr, *N5 = nullptr, *N4 = nullptr, *N3 = nullptr, *N6 = nullptr;
  QAction *N8 = nullptr, *N18 = nullptr, *N20 = nullptr, *N17 = nullptr;
  QAction* ElementNamesItem = nullptr;
  QAction *N11 = nullptr, *N12 = nullptr, *N13 = nullptr, *N24 = nullptr, *N22 = nullptr, *N19 = nullptr;
  QAction* UndoItem = nullptr;
  QAction* RedoItem = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  CanvasView* Image1 = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QTimer* Timer1 = nullptr;
  ZoomController* Zoom = nullptr;
  PictureCommands* Pictures = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolBars();
  void BuildDialogs();
  void BuildZoomAndPictures();
  // The net and the arc being drawn, afresh on any canvas.
  void DrawScene(Canvas& canvas);
  void ShowTime();
  void ShowCaption();
  void ShowUndoState();
  void Repaint();
  void RedrawAll();
  void StopTimer();
  // What Clear does to the tool buttons and the gesture.
  void ReleaseTools();
  // Empties the net and its counters, inside a whole-net command.
  void ClearNet();
  // Clears the net and reads a file into it as one command; the error, if
  // any, is shown once the partial net is on the screen.
  bool OpenAsCommand(const QString& text, const QString& fileName);
  // The same for a PNML file, which is read whole before anything changes:
  // a refused file leaves the net and the current file as they were.
  bool OpenPnmlAsCommand(const QString& text, const QString& fileName, const std::string& bytes);
  // The name of the element under the pointer, as its tool tip.
  void ShowElementTip(int x, int y);
  // Asks whether to save unsaved changes; false when the command is to stop.
  bool MaySetNetAside();
  bool SaveToCurrentOrAsk();

  // Declared first so that everything below, and every child widget (they
  // go in the destructor's body), can still reach them.
  std::unique_ptr<UserPrompts> prompts_;
  NetDocument document_;
  QImageCanvas picture_{1200, 700};
  NetRenderer renderer_{picture_};
  CanvasEditor editor_{document_.store(), renderer_, *this};
  QActionGroup* tools_ = nullptr;

  TTimerOptions* TimerOptions_ = nullptr;
  TPositionOptions* PositionOptions_ = nullptr;
  TPerehodOptions* PerehodOptions_ = nullptr;
  TPetriEdit* PetriEdit_ = nullptr;
  TTextOptions* TextOptions_ = nullptr;

  bool activated_ = false;
  bool namesNoticeShown_ = false;  // that a net file keeps no names, said once per net
  bool appCursorSet_ = false;
};

}  // namespace petri
