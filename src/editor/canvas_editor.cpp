#include "editor/canvas_editor.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "model/limits.h"
#include "render/rounding.h"

namespace petri {

namespace {

template <class Range>
int LastIndex(const Range& range) {
  int last = -1;
  for (auto it = range.begin(); it != range.end(); ++it) ++last;
  return last;
}

}  // namespace

TextMeasure CanvasEditor::Measure() {
  return [this](const std::string& text) { return renderer_.measureLabel(text); };
}

void CanvasEditor::Redraw() {
  renderer_.clearImage();
  renderer_.draw(store_);
}

void CanvasEditor::ToolButtonClick(Tool tool, bool down) {
  cancelGesture();
  S.ToolMode = down ? static_cast<int>(tool) : 0;
  host_.SetCanvasCursor(tool == Tool::Delete && down ? CursorShape::PointingHand : CursorShape::Default);
  if (tool == Tool::Move && !down) host_.SetAppCursor(CursorShape::Default);
}

void CanvasEditor::ResetForClear() {
  cancelGesture();
  S.ToolMode = 0;
  host_.SetCanvasCursor(CursorShape::Default);
  host_.SetAppCursor(CursorShape::Default);
}

template <class Rec>
Rec* CanvasEditor::Moved(ElementKind kind) const {
  if (!S.Moved || S.Moved->kind != kind || S.Moved->revision != store_.structureRevision()) return nullptr;
  if constexpr (std::is_same_v<Rec, Place>) return store_.placeAtIndex(S.Moved->index);
  if constexpr (std::is_same_v<Rec, Transition>) return store_.transitionAtIndex(S.Moved->index);
  if constexpr (std::is_same_v<Rec, Label>) return store_.labelAtIndex(S.Moved->index);
}

Place* CanvasEditor::movedPlace() const { return Moved<Place>(ElementKind::Place); }
Transition* CanvasEditor::movedTransition() const { return Moved<Transition>(ElementKind::Transition); }
Label* CanvasEditor::movedLabel() const { return Moved<Label>(ElementKind::Label); }

void CanvasEditor::cancelGesture() {
  if (!gestureInProgress()) return;
  if (S.Moving) {
    S.Moving = false;
    MoveTo(S.MoveStartX, S.MoveStartY);
    S.Moved.reset();
    host_.SetCanvasCursor(S.ToolMode == static_cast<int>(Tool::Delete) ? CursorShape::PointingHand
                                                                       : CursorShape::Default);
    host_.SetAppCursor(CursorShape::Default);
  }
  if (S.ArcDragging) {
    S.ArcDragging = false;
    Redraw();
  }
  S.FirstRubberBand = true;
  S.ArcStartX = 0;
  S.ArcStartY = 0;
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
    const int countBefore = store_.placeCount;
    ++store_.placeCount;
    renderer_.drawPlace(x, y, store_.placeCount, 0);
    store_.appendPlace(x, y, 0);
    host_.netEdited(elementAdded(store_, ElementKind::Place, LastIndex(store_.places()), countBefore));
  } else if (S.DoubleClicked && placeFound) {
    S.DoubleClicked = false;
    const int number = p->number;
    const int index = store_.indexOf(p);
    if (const auto tokens = host_.AskTokens(number, p->tokens)) {
      // The dialog runs an event loop: a timed run may have stepped and the
      // net may have changed meanwhile, so the place is found anew.
      p = store_.placeAtIndex(index);
      if (p == nullptr) return;
      const Place before = *p;
      p->tokens = *tokens;
      renderer_.drawTokens(p->x, p->y, p->tokens);
      host_.netEdited(placeChanged(store_, index, before, "фишки " + elementName(*p)));
    }
  } else if (placeFound) {
    const Place before = *p;
    p->tokens = static_cast<int>(static_cast<unsigned>(p->tokens) + 1u);
    renderer_.drawTokens(p->x, p->y, p->tokens);
    host_.netEdited(placeChanged(store_, store_.indexOf(p), before, "фишка в " + elementName(*p)));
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
    const int countBefore = store_.transitionCount;
    ++store_.transitionCount;
    renderer_.drawTransition(x, y, store_.transitionCount, 0);
    store_.appendTransition(x, y, 0, 0);
    host_.netEdited(elementAdded(store_, ElementKind::Transition, LastIndex(store_.transitions()), countBefore));
  } else if (S.DoubleClicked && transitionFound) {
    S.DoubleClicked = false;
    const int index = store_.indexOf(t);
    if (const auto v = host_.AskPriorityDelay(t->number, t->priority, t->delay)) {
      t = store_.transitionAtIndex(index);
      if (t == nullptr) return;
      const Transition before = *t;
      t->priority = v->priority;
      t->delay = v->delay;
      host_.netEdited(transitionChanged(store_, index, before, "приоритет и задержка " + elementName(*t)));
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
  const std::uint64_t revision = store_.structureRevision();
  if (placeFound) {
    S.Moved = ElementRef{ElementKind::Place, store_.indexOf(p), revision};
    S.MoveStartX = p->x;
    S.MoveStartY = p->y;
  } else if (transitionFound) {
    S.Moved = ElementRef{ElementKind::Transition, store_.indexOf(t), revision};
    S.MoveStartX = t->x;
    S.MoveStartY = t->y;
  } else {
    S.Moved = ElementRef{ElementKind::Label, store_.indexOf(c), revision};
    S.MoveStartX = c->x;
    S.MoveStartY = c->y;
  }
  host_.SetAppCursor(CursorShape::Drag);
}

void CanvasEditor::DeletePress(int x, int y) {
  bool placeFound = false;
  bool transitionFound = false;
  bool labelFound = false;
  Place* p = store_.placeAt(x, y, placeFound);
  Transition* t = store_.transitionAt(x, y, transitionFound);
  Label* c = store_.labelAt(x, y, labelFound, Measure());
  if (!placeFound && !transitionFound && !labelFound) return;
  const ElementKind kind = placeFound        ? ElementKind::Place
                           : transitionFound ? ElementKind::Transition
                                             : ElementKind::Label;
  const int index = placeFound ? store_.indexOf(p) : transitionFound ? store_.indexOf(t) : store_.indexOf(c);
  std::unique_ptr<NetEdit> edit = elementRemoved(store_, kind, index);
  edit->redo(store_);
  Redraw();
  host_.netEdited(std::move(edit));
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
    const int index = store_.indexOf(c);
    if (const auto text = host_.AskLabelText(c->text)) {
      c = store_.labelAtIndex(index);
      if (c == nullptr) return;
      const Label before = *c;
      c->setText(*text);
      Redraw();
      host_.netEdited(labelChanged(store_, index, before, "текст " + elementName(before)));
    }
    return;
  }
  const auto text = host_.AskLabelText(std::string());
  if (text && !text->empty()) {
    const std::uint64_t revision = store_.structureRevision();
    store_.addLabel(x, y, *text);
    if (store_.structureRevision() == revision) return;  // a label stands on exactly this spot
    renderer_.drawLabel(x, y, *text);
    host_.netEdited(elementAdded(store_, ElementKind::Label, LastIndex(store_.labels()), 0));
  }
}

void CanvasEditor::MoveTo(int x, int y) {
  const auto put = [x, y](auto* r) {
    if (r == nullptr) return;
    r->x = x;
    r->y = y;
  };
  put(movedPlace());
  put(movedTransition());
  put(movedLabel());
  Redraw();
}

void CanvasEditor::ReportMove() {
  const auto report = [this](auto* r, auto changed) {
    if (r == nullptr) return;
    auto before = *r;
    before.x = S.MoveStartX;
    before.y = S.MoveStartY;
    host_.netEdited(changed(store_, S.Moved->index, before, "перемещение " + elementName(*r)));
  };
  report(movedPlace(), placeChanged);
  report(movedTransition(), transitionChanged);
  report(movedLabel(), labelChanged);
  S.Moved.reset();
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
    if (added) Redraw();
  }
  if (S.Moving) {
    S.Moving = false;
    host_.SetCanvasCursor(CursorShape::Default);
    host_.SetAppCursor(CursorShape::Default);
    MoveTo(x, y);
    ReportMove();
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
  std::optional<int> before;
  for (const ArcToTransition* a = p->outArcs; a != nullptr; a = a->next)
    if (a->target == t) {
      before = a->weight;
      break;
    }
  ApplyArc(store_.indexOf(p), store_.indexOf(t), true, before);
  return true;
}

bool CanvasEditor::addArcFromTransition(int x, int y) {
  bool found = false;
  Transition* t = store_.transitionAt(S.ArcStartX, S.ArcStartY, found);
  if (!found) return false;
  Place* p = store_.placeAt(x, y, found);
  if (!found) return false;
  std::optional<int> before;
  for (const ArcToPlace* a = t->outArcs; a != nullptr; a = a->next)
    if (a->target == p) {
      before = a->weight;
      break;
    }
  ApplyArc(store_.indexOf(p), store_.indexOf(t), false, before);
  return true;
}

// A drawn arc raises the weight of the arc already there, or adds one of
// weight 1 at the head of the lists.
void CanvasEditor::ApplyArc(int placeIndex, int transitionIndex, bool toTransition, std::optional<int> before) {
  std::unique_ptr<NetEdit> edit =
      arcWeightChanged(store_, placeIndex, transitionIndex, toTransition, before, before ? Plus1(*before) : 1);
  edit->redo(store_);
  host_.netEdited(std::move(edit));
}

}  // namespace petri
