#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/net_edits.h"

namespace petri {

enum class Tool { None = 0, Place = 1, Transition = 2, Arc = 3, Move = 4, Delete = 5, Label = 6 };
enum class CursorShape { Default, Drag, PointingHand };

// What the tools ask of the window around them: cursors, the element dialogs
// and the status bar, and where their edits go.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual void setCanvasCursor(CursorShape c) = 0;
  virtual void setAppCursor(CursorShape c) = 0;
  // The place dialog for place `number`: the new token count on OK.
  virtual std::optional<int> askTokens(int number, int tokens) = 0;
  struct PriorityDelay {
    int priority;
    int delay;
  };
  // The transition dialog: both values on OK, nothing on any other close or
  // when a box held no integer (the host has said so).
  virtual std::optional<PriorityDelay> askPriorityDelay(int number, int priority, int delay) = 0;
  // The label dialog: the text on OK.
  virtual std::optional<std::string> askLabelText(const std::string& text) = 0;
  virtual void showStatus(const Text& text) = 0;
  // The net was edited; the edit is already applied to the store and
  // painted.
  virtual void netEdited(std::unique_ptr<NetEdit> edit) = 0;
};

}  // namespace petri
