#pragma once

#include <QMainWindow>
#include <memory>

#include "app/canvas_view.h"
#include "app/user_prompts.h"
#include "editor/canvas_editor.h"
#include "model/net_store.h"
#include "render/net_renderer.h"
#include "render/qimage_canvas.h"
#include "sim/firing.h"
#include "sim/random_source.h"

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

// The main window: owns the net, the picture, the tool and step state, and
// routes menu commands, tool buttons, canvas gestures and timer ticks.
class TForm1 : public QMainWindow, public CanvasMouse, public EditorHost {
  Q_OBJECT
 public:
  // Null prompts ask the user with the real dialogs.
  explicit TForm1(std::unique_ptr<UserPrompts> prompts = nullptr);
  ~TForm1() override;

  void SetDialogs(TTimerOptions* timer, TPositionOptions* position, TPerehodOptions* perehod, TPetriEdit* petri,
                  TTextOptions* text);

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
  void N17Click();           // Clear
  void N12Click();           // one step
  void ToolButton7Click();   // Start
  void ToolButton9Click();   // Stop
  void ToolButton8Click();   // Reload
  void ToolButton11Click();  // timer interval
  void ToolButton17Click();  // matrix editor
  void Timer1Timer();
  void Save_Change();  // the matrix editor's buffers into the net

  bool SaveToFile(const QString& fileName);
  bool LoadFromFile(const QString& fileName);
  // Opens a file as Open does, without the dialog.
  void OpenFile(const QString& fileName);

  // CanvasMouse
  void Image1MouseDown(Qt::MouseButton button, int x, int y) override;
  void Image1MouseMove(int x, int y) override;
  void Image1MouseUp(Qt::MouseButton button, int x, int y) override;
  void Image1DblClick() override;

  // EditorHost
  void SetCanvasCursor(CursorShape c) override;
  void SetAppCursor(CursorShape c) override;
  std::optional<int> AskTokens(int number, int tokens) override;
  std::optional<PriorityDelay> AskPriorityDelay(int number, int priority, int delay) override;
  std::optional<std::string> AskLabelText(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void NetEdited() override { modified_ = true; }

  // State, for the commands' callers and tests.
  NetStore& Store() { return store_; }
  CanvasEditor& Editor() { return editor_; }
  QImageCanvas& Picture() { return picture_; }
  NetRenderer& Renderer() { return renderer_; }
  int StepCount = 0;
  const QString& CurrentFile() const { return currentFile_; }
  bool Modified() const { return modified_; }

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
  QAction *N11 = nullptr, *N12 = nullptr, *N13 = nullptr, *N24 = nullptr, *N22 = nullptr, *N19 = nullptr;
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
  void BuildZoomAndPictures();
  // The net and the arc being drawn, afresh on any canvas.
  void DrawScene(Canvas& canvas);
  void ShowTime();
  void Repaint();
  // Asks whether to save unsaved changes; false when the command is to stop.
  bool MaySetNetAside();
  bool SaveToCurrentOrAsk();

  std::unique_ptr<UserPrompts> prompts_;
  QImageCanvas picture_{1200, 700};
  NetRenderer renderer_{picture_};
  NetStore store_;
  RandomSource random_;
  Simulator simulator_{store_, random_};
  CanvasEditor editor_{store_, renderer_, *this};
  QActionGroup* tools_ = nullptr;

  TTimerOptions* TimerOptions_ = nullptr;
  TPositionOptions* PositionOptions_ = nullptr;
  TPerehodOptions* PerehodOptions_ = nullptr;
  TPetriEdit* PetriEdit_ = nullptr;
  TTextOptions* TextOptions_ = nullptr;

  bool activated_ = false;
  bool appCursorSet_ = false;
  bool modified_ = false;
  QString currentFile_;  // the last file saved or loaded; empty for none
};

}  // namespace petri
