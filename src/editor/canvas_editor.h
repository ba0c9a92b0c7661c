#pragma once

#include <optional>
#include <string>

#include "model/net_store.h"
#include "render/net_renderer.h"

namespace petri {

enum class Tool { None = 0, Place = 1, Transition = 2, Arc = 3, Move = 4, Delete = 5, Label = 6 };
enum class CursorShape { Default, Drag, PointingHand };

// What the editor asks of the window around it: cursors, the element dialogs
// and the status bar.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual void SetCanvasCursor(CursorShape c) = 0;
  virtual void SetAppCursor(CursorShape c) = 0;
  // The place dialog for place `number`: the new token count on OK.
  virtual std::optional<int> AskTokens(int number, int tokens) = 0;
  struct PriorityDelay {
    int priority;
    int delay;
  };
  // The transition dialog: both values on OK, nothing on any other close or
  // when a box held no integer (the host has said so).
  virtual std::optional<PriorityDelay> AskPriorityDelay(int number, int priority, int delay) = 0;
  // The label dialog: the text on OK.
  virtual std::optional<std::string> AskLabelText(const std::string& text) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // The net was edited (so it differs from the file it came from).
  virtual void NetEdited() = 0;
};

// The state of the mouse gestures on the canvas.
struct EditorState {
  int ToolMode = 0;
  int ArcStartX = 0;
  int ArcStartY = 0;
  int ArcAnchorX = 0;
  int ArcAnchorY = 0;
  bool ArcDragging = false;
  bool FirstRubberBand = true;
  bool DoubleClicked = false;
  bool Moving = false;
  int RubberStartX = 0;
  int RubberStartY = 0;
  int RubberEndX = 0;
  int RubberEndY = 0;
  Place* MovedPozicia = nullptr;
  Transition* MovedPerehod = nullptr;
  Label* MovedComment = nullptr;
  std::string ArcDirection;
};

// The tool modes and mouse gestures of the canvas, working on the net store
// and painting through the renderer.
class CanvasEditor {
 public:
  CanvasEditor(NetStore& store, NetRenderer& renderer, EditorHost& host)
      : store_(store), renderer_(renderer), host_(host) {}

  EditorState S;

  // A tool button was clicked; `down` is its state after the click.
  void ToolButtonClick(Tool tool, bool down);
  void Image1MouseDown(bool leftButton, int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp(int x, int y);
  void Image1DblClick() { S.DoubleClicked = true; }

  bool addArcFromPlace(int x, int y);
  bool addArcFromTransition(int x, int y);

  // What Clear does to the gestures and the tool.
  void ResetForClear();

  void Redraw();

 private:
  TextMeasure Measure();
  void PlaceMode(int x, int y);
  void TransitionMode(int x, int y);
  void ArcPress(int x, int y);
  void MovePress(int x, int y);
  void DeletePress(int x, int y);
  void LabelPress(int x, int y);
  void RubberBand(int x, int y);
  void MoveTo(int x, int y);

  NetStore& store_;
  NetRenderer& renderer_;
  EditorHost& host_;
};

}  // namespace petri
