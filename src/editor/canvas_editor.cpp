#include "editor/canvas_editor.h"

#include <cmath>
#include <cstdlib>

#include "files/net_file.h"
#include "render/rounding.h"

namespace petri {

TextMeasure CanvasEditor::Measure() {
  return [this](const std::string& text) { return renderer_.MeasureLabel(text); };
}

void CanvasEditor::Redraw() {
  renderer_.Clear_Image();
  renderer_.Draw(store_);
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
  Pozicia* p = store_.Find_Pozicia(x, y, placeFound);
  store_.Find_Perehod(x, y, transitionFound);
  if (!placeFound && !transitionFound) {
    if (store_.PoziciaCount >= kMaxElementNumber) {
      host_.ShowStatus("В сети уже " + std::to_string(kMaxElementNumber) + " позиций: больше файл сети не вмещает.");
      return;
    }
    ++store_.PoziciaCount;
    renderer_.Draw_Pozicia(x, y, store_.PoziciaCount, 0);
    store_.Add_Pozicia(x, y, 0);
    host_.NetEdited();
  } else if (S.DoubleClicked && placeFound) {
    S.DoubleClicked = false;
    if (const auto tokens = host_.AskTokens(p->Number, p->Tokens)) {
      p->Tokens = *tokens;
      renderer_.Fishka(p->X, p->Y, p->Tokens);
      host_.NetEdited();
    }
  } else if (placeFound) {
    p->Tokens = static_cast<int>(static_cast<unsigned>(p->Tokens) + 1u);
    renderer_.Fishka(p->X, p->Y, p->Tokens);
    host_.NetEdited();
  }
}

void CanvasEditor::TransitionMode(int x, int y) {
  bool transitionFound = false;
  bool placeFound = false;
  Perehod* t = store_.Find_Perehod(x, y, transitionFound);
  store_.Find_Pozicia(x, y, placeFound);
  if (!transitionFound && !placeFound) {
    if (store_.PerehodCount >= kMaxElementNumber) {
      host_.ShowStatus("В сети уже " + std::to_string(kMaxElementNumber) + " переходов: больше файл сети не вмещает.");
      return;
    }
    ++store_.PerehodCount;
    renderer_.Draw_Perehod(x, y, store_.PerehodCount, 0);
    store_.Add_Perehod(x, y, 0, 0);
    host_.NetEdited();
  } else if (S.DoubleClicked && transitionFound) {
    S.DoubleClicked = false;
    if (const auto v = host_.AskPriorityDelay(t->Number, t->Priority, t->Delay)) {
      t->Priority = v->Priority;
      t->Delay = v->Delay;
      host_.NetEdited();
    }
  }
}

void CanvasEditor::MovePress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  Pozicia* p = store_.Find_Pozicia(x, y, placeFound);
  Perehod* t = store_.Find_Perehod(x, y, transitionFound);
  Comment* c = store_.Find_Comment(x, y, labelFound, Measure());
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
  Pozicia* p = store_.Find_Pozicia(x, y, placeFound);
  Perehod* t = store_.Find_Perehod(x, y, transitionFound);
  Comment* c = store_.Find_Comment(x, y, labelFound, Measure());
  if (placeFound)
    store_.Delete_position(p);
  else if (transitionFound)
    store_.Delete_perehod(t);
  else if (labelFound)
    store_.Delete_comment(c);
  if (placeFound || transitionFound || labelFound) {
    Redraw();
    host_.NetEdited();
  }
}

void CanvasEditor::LabelPress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  store_.Find_Pozicia(x, y, placeFound);
  store_.Find_Perehod(x, y, transitionFound);
  Comment* c = store_.Find_Comment(x, y, labelFound, Measure());
  if (placeFound || transitionFound) return;
  if (labelFound) {
    if (const auto text = host_.AskLabelText(c->Text)) {
      c->Text = *text;
      Redraw();
      host_.NetEdited();
    }
    return;
  }
  const auto text = host_.AskLabelText(std::string());
  if (text && !text->empty()) {
    store_.Add_Comment(x, y, *text);
    renderer_.Draw_Comment(x, y, *text);
    host_.NetEdited();
  }
}

void CanvasEditor::MoveTo(int x, int y) {
  if (S.MovedPozicia != nullptr) {
    S.MovedPozicia->X = x;
    S.MovedPozicia->Y = y;
  } else if (S.MovedPerehod != nullptr) {
    S.MovedPerehod->X = x;
    S.MovedPerehod->Y = y;
  } else if (S.MovedComment != nullptr) {
    S.MovedComment->X = x;
    S.MovedComment->Y = y;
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
    const bool added = S.ArcDirection == "in" ? Add_Duga_pr(x, y) : S.ArcDirection == "out" && Add_Duga_lv(x, y);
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
  Pozicia* p = store_.Find_Pozicia(x, y, placeFound);
  Perehod* t = store_.Find_Perehod(x, y, transitionFound);
  if (placeFound) {
    S.ArcDirection = "in";
    S.ArcAnchorX = p->X;
    S.ArcAnchorY = p->Y;
    S.ArcDragging = true;
  } else if (transitionFound) {
    S.ArcDirection = "out";
    S.ArcAnchorX = t->X;
    S.ArcAnchorY = t->Y;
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
  renderer_.Draw_Vector(S.RubberStartX, S.RubberStartY, S.RubberEndX, S.RubberEndY, 0);
}

namespace {
int Plus1(int w) { return static_cast<int>(static_cast<unsigned>(w) + 1u); }
}  // namespace

bool CanvasEditor::Add_Duga_pr(int x, int y) {
  bool found = false;
  Pozicia* p = store_.Find_Pozicia(S.ArcStartX, S.ArcStartY, found);
  if (!found) return false;
  Perehod* t = store_.Find_Perehod(x, y, found);
  if (!found) return false;
  for (DugaToPerehod* a = p->OutArcs; a != nullptr; a = a->Next) {
    if (a->Target == t) {
      a->Weight = Plus1(a->Weight);
      for (DugaToPozicia* m = t->InArcs; m != nullptr; m = m->Next)
        if (m->Target == p) {
          m->Weight = Plus1(m->Weight);
          break;
        }
      return true;
    }
  }
  store_.Push_Duga_in(p, t, 1);
  return true;
}

bool CanvasEditor::Add_Duga_lv(int x, int y) {
  bool found = false;
  Perehod* t = store_.Find_Perehod(S.ArcStartX, S.ArcStartY, found);
  if (!found) return false;
  Pozicia* p = store_.Find_Pozicia(x, y, found);
  if (!found) return false;
  for (DugaToPozicia* a = t->OutArcs; a != nullptr; a = a->Next) {
    if (a->Target == p) {
      a->Weight = Plus1(a->Weight);
      return true;
    }
  }
  store_.Push_Duga_out(t, p, 1);
  return true;
}

}  // namespace petri
