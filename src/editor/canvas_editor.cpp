#include "editor/canvas_editor.h"

#include <cmath>
#include <cstdlib>

#include "files/net_file.h"
#include "render/rounding.h"

namespace petri {

TextMeasure CanvasEditor::Measure() {
  return [this](const std::string& text) { return renderer_.measureLabel(text); };
}

void CanvasEditor::Redraw() {
  renderer_.clearImage();
  renderer_.draw(store_);
}

void CanvasEditor::ToolButtonClick(Tool tool, bool down) {
  S.ToolMode = down ? static_cast<int>(tool) : 0;
  host_.SetCanvasCursor(tool == Tool::Delete && down ? CursorShape::PointingHand : CursorShape::Default);
  if (tool == Tool::Move && !down) host_.SetAppCursor(CursorShape::Default);
}

void CanvasEditor::ResetForClear() {
  S.ToolMode = 0;
  S.Moving = false;
  S.MovedPozicia = nullptr;
  S.MovedPerehod = nullptr;
  S.MovedComment = nullptr;
  host_.SetCanvasCursor(CursorShape::Default);
  host_.SetAppCursor(CursorShape::Default);
}

void CanvasEditor::Image1MouseDown(bool leftButton, int x, int y) {
  if (!leftButton) return;
  switch (static_cast<Tool>(S.ToolMode)) {
    case Tool::Place:
      PlaceMode(x, y);
      break;
    case Tool::Transition:
      TransitionMode(x, y);
      break;
    case Tool::Arc:
      ArcPress(x, y);
      break;
    case Tool::Move:
      MovePress(x, y);
      break;
    case Tool::Delete:
      DeletePress(x, y);
      break;
    case Tool::Label:
      LabelPress(x, y);
      break;
    default:
      break;
  }
}

void CanvasEditor::PlaceMode(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  Place* p = store_.placeAt(x, y, placeFound);
  store_.transitionAt(x, y, transitionFound);
  if (!placeFound && !transitionFound) {
    if (store_.placeCount >= kMaxElementNumber) {
      host_.ShowStatus("В сети уже " + std::to_string(kMaxElementNumber) + " позиций: больше файл сети не вмещает.");
      return;
    }
    ++store_.placeCount;
    renderer_.drawPlace(x, y, store_.placeCount, 0);
    store_.addPlace(x, y, 0);
    host_.NetEdited();
  } else if (S.DoubleClicked && placeFound) {
    S.DoubleClicked = false;
    if (const auto tokens = host_.AskTokens(p->number, p->tokens)) {
      p->tokens = *tokens;
      renderer_.drawTokens(p->x, p->y, p->tokens);
      host_.NetEdited();
    }
  } else if (placeFound) {
    p->tokens = static_cast<int>(static_cast<unsigned>(p->tokens) + 1u);
    renderer_.drawTokens(p->x, p->y, p->tokens);
    host_.NetEdited();
  }
}

void CanvasEditor::TransitionMode(int x, int y) {
  bool transitionFound = false;
  bool placeFound = false;
  Transition* t = store_.transitionAt(x, y, transitionFound);
  store_.placeAt(x, y, placeFound);
  if (!transitionFound && !placeFound) {
    if (store_.transitionCount >= kMaxElementNumber) {
      host_.ShowStatus("В сети уже " + std::to_string(kMaxElementNumber) + " переходов: больше файл сети не вмещает.");
      return;
    }
    ++store_.transitionCount;
    renderer_.drawTransition(x, y, store_.transitionCount, 0);
    store_.addTransition(x, y, 0, 0);
    host_.NetEdited();
  } else if (S.DoubleClicked && transitionFound) {
    S.DoubleClicked = false;
    if (const auto v = host_.AskPriorityDelay(t->number, t->priority, t->delay)) {
      t->priority = v->priority;
      t->delay = v->delay;
      host_.NetEdited();
    }
  }
}

void CanvasEditor::MovePress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  Place* p = store_.placeAt(x, y, placeFound);
  Transition* t = store_.transitionAt(x, y, transitionFound);
  Label* c = store_.labelAt(x, y, labelFound, Measure());
  if (!placeFound && !transitionFound && !labelFound) {
    S.Moving = false;
    return;
  }
  S.Moving = true;
  S.MovedPozicia = placeFound ? p : nullptr;
  S.MovedPerehod = !placeFound && transitionFound ? t : nullptr;
  S.MovedComment = !placeFound && !transitionFound ? c : nullptr;
  host_.SetAppCursor(CursorShape::Drag);
}

void CanvasEditor::DeletePress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  Place* p = store_.placeAt(x, y, placeFound);
  Transition* t = store_.transitionAt(x, y, transitionFound);
  Label* c = store_.labelAt(x, y, labelFound, Measure());
  if (placeFound)
    store_.deletePlace(p);
  else if (transitionFound)
    store_.deleteTransition(t);
  else if (labelFound)
    store_.deleteLabel(c);
  if (placeFound || transitionFound || labelFound) {
    Redraw();
    host_.NetEdited();
  }
}

void CanvasEditor::LabelPress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  store_.placeAt(x, y, placeFound);
  store_.transitionAt(x, y, transitionFound);
  Label* c = store_.labelAt(x, y, labelFound, Measure());
  if (placeFound || transitionFound) return;
  if (labelFound) {
    if (const auto text = host_.AskLabelText(c->text)) {
      c->setText(*text);
      Redraw();
      host_.NetEdited();
    }
    return;
  }
  const auto text = host_.AskLabelText(std::string());
  if (text && !text->empty()) {
    store_.addLabel(x, y, *text);
    renderer_.drawLabel(x, y, *text);
    host_.NetEdited();
  }
}

void CanvasEditor::MoveTo(int x, int y) {
  if (S.MovedPozicia != nullptr) {
    S.MovedPozicia->x = x;
    S.MovedPozicia->y = y;
  } else if (S.MovedPerehod != nullptr) {
    S.MovedPerehod->x = x;
    S.MovedPerehod->y = y;
  } else if (S.MovedComment != nullptr) {
    S.MovedComment->x = x;
    S.MovedComment->y = y;
  }
  Redraw();
}

void CanvasEditor::Image1MouseMove(int x, int y) {
  RubberBand(x, y);
  if (S.Moving) MoveTo(x, y);
}

void CanvasEditor::Image1MouseUp(int x, int y) {
  if (S.ArcDragging) {
    Redraw();
    const bool added =
        S.ArcDirection == "in" ? addArcFromPlace(x, y) : S.ArcDirection == "out" && addArcFromTransition(x, y);
    if (added) {
      Redraw();
      host_.NetEdited();
    }
  }
  if (S.Moving) {
    S.Moving = false;
    host_.SetCanvasCursor(CursorShape::Default);
    host_.SetAppCursor(CursorShape::Default);
    MoveTo(x, y);
    host_.NetEdited();
  }
  S.ArcDragging = false;
  S.FirstRubberBand = true;
  S.ArcStartX = 0;
  S.ArcStartY = 0;
}

// ---- arcs ----

void CanvasEditor::ArcPress(int x, int y) {
  S.ArcStartX = x;
  S.ArcStartY = y;
  bool placeFound = false;
  bool transitionFound = false;
  Place* p = store_.placeAt(x, y, placeFound);
  Transition* t = store_.transitionAt(x, y, transitionFound);
  if (placeFound) {
    S.ArcDirection = "in";
    S.ArcAnchorX = p->x;
    S.ArcAnchorY = p->y;
    S.ArcDragging = true;
  } else if (transitionFound) {
    S.ArcDirection = "out";
    S.ArcAnchorX = t->x;
    S.ArcAnchorY = t->y;
    S.ArcDragging = true;
  }
}

void CanvasEditor::RubberBand(int x, int y) {
  if (!S.ArcDragging) return;
  const int ax = S.ArcAnchorX;
  const int ay = S.ArcAnchorY;
  if (std::llabs(static_cast<long long>(x) - ax) <= 44 && std::llabs(static_cast<long long>(y) - ay) <= 44) return;
  if (S.FirstRubberBand)
    S.FirstRubberBand = false;
  else
    Redraw();
  const double dx = double(x) - ax;
  const double dy = double(y) - ay;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / d;
  const double uy = dy / d;
  S.RubberStartX = RoundHalfEven(ax + 24 * ux);
  S.RubberStartY = RoundHalfEven(ay + 24 * uy);
  const double L = RoundHalfEven(d) - 8.0;
  S.RubberEndX = RoundHalfEven(ax + L * ux);
  S.RubberEndY = RoundHalfEven(ay + L * uy);
  renderer_.drawArc(S.RubberStartX, S.RubberStartY, S.RubberEndX, S.RubberEndY, 0);
}

namespace {
int Plus1(int w) { return static_cast<int>(static_cast<unsigned>(w) + 1u); }
}  // namespace

bool CanvasEditor::addArcFromPlace(int x, int y) {
  bool found = false;
  Place* p = store_.placeAt(S.ArcStartX, S.ArcStartY, found);
  if (!found) return false;
  Transition* t = store_.transitionAt(x, y, found);
  if (!found) return false;
  for (ArcToTransition* a = p->outArcs; a != nullptr; a = a->next) {
    if (a->target == t) {
      a->weight = Plus1(a->weight);
      for (ArcToPlace* m = t->inArcs; m != nullptr; m = m->next)
        if (m->target == p) {
          m->weight = Plus1(m->weight);
          break;
        }
      return true;
    }
  }
  store_.pushInputArc(p, t, 1);
  return true;
}

bool CanvasEditor::addArcFromTransition(int x, int y) {
  bool found = false;
  Transition* t = store_.transitionAt(S.ArcStartX, S.ArcStartY, found);
  if (!found) return false;
  Place* p = store_.placeAt(x, y, found);
  if (!found) return false;
  for (ArcToPlace* a = t->outArcs; a != nullptr; a = a->next) {
    if (a->target == p) {
      a->weight = Plus1(a->weight);
      return true;
    }
  }
  store_.pushOutputArc(t, p, 1);
  return true;
}

}  // namespace petri
