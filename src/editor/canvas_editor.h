#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/net_edits.h"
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
  // The net was edited; the edit is already applied to the store and
  // painted.
  virtual void netEdited(std::unique_ptr<NetEdit> edit) = 0;
};

// An element named by its list position, valid while the store's structure
// revision is the one it was taken under.
struct ElementRef {
  ElementKind kind = ElementKind::Place;
  int index = 0;
  std::uint64_t revision = 0;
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
  std::optional<ElementRef> Moved;  // the element being dragged
  int MoveStartX = 0;               // where it stood when the drag began
  int MoveStartY = 0;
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

  // Ends the gesture under way without a change of the net: a dragged
  // element goes back to where it stood, a rubber band disappears.
  void cancelGesture();
  bool gestureInProgress() const { return S.Moving || S.ArcDragging; }

  // The element being dragged, or null.
  Place* movedPlace() const;
  Transition* movedTransition() const;
  Label* movedLabel() const;

  void Redraw();

 private:
  template <class Rec>
  Rec* Moved(ElementKind kind) const;
  void ReportMove();
  void ApplyArc(int placeIndex, int transitionIndex, bool toTransition, std::optional<int> before);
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
