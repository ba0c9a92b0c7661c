#include "model/net_store.h"

#include <cstdlib>

namespace petri {

namespace {

template <class T>
void FreeArcList(Arc<T>*& head) {
  while (head != nullptr) {
    Arc<T>* next = head->next;
    delete head;
    head = next;
  }
}

template <class T>
void PushArc(Arc<T>*& head, int weight, T* target) {
  head = new Arc<T>{weight, target, head};
}

// Walk with the position key stored in the sentinel; stops at the sentinel at
// the latest.
template <class Rec>
Rec* FindExact(Rec* first, Rec* end, int x, int y) {
  end->x = x;
  end->y = y;
  Rec* r = first;
  while (r->x != x || r->y != y) r = r->next;
  return r;
}

// Distances in 64 bits: coordinates from files may lie anywhere in 32.
long long Distance(int a, int b) { return std::llabs(static_cast<long long>(a) - b); }

template <class Rec>
Rec* FindByBox(Rec* first, Rec* end, int x, int y, int boundX, int boundY, bool& found) {
  end->x = x;
  end->y = y;
  Rec* r = first;
  while (!(Distance(x, r->x) <= boundX && Distance(y, r->y) <= boundY)) r = r->next;
  found = r != end;
  return r;
}

}  // namespace

NetStore::NetStore() { createEmpty(); }

NetStore::~NetStore() { releaseAll(); }

void NetStore::createEmpty() {
  ++revision_;
  FirstPlace = EndPlace = new Place;
  FirstTransition = EndTransition = new Transition;
  FirstLabel = EndLabel = new Label;
  places_.entries.clear();
  transitions_.entries.clear();
}

void NetStore::releaseAll() {
  freePlaces();
  freeTransitions();
  freeLabels();
  delete EndPlace;
  delete EndTransition;
  delete EndLabel;
  FirstPlace = EndPlace = nullptr;
  FirstTransition = EndTransition = nullptr;
  FirstLabel = EndLabel = nullptr;
}

void NetStore::clear() {
  releaseAll();
  createEmpty();
}

void NetStore::addPlace(int X, int Y, int Tokens) {
  if (FindExact(FirstPlace, EndPlace, X, Y) == EndPlace) appendPlace(X, Y, Tokens);
}

void NetStore::addTransition(int X, int Y, int Priority, int Delay) {
  if (FindExact(FirstTransition, EndTransition, X, Y) == EndTransition) appendTransition(X, Y, Priority, Delay);
}

void NetStore::addLabel(int X, int Y, const std::string& Text) {
  if (FindExact(FirstLabel, EndLabel, X, Y) == EndLabel) appendLabel(X, Y, Text);
}

// The sentinel becomes the new element and a fresh sentinel goes behind it,
// so the first reference never changes.
void NetStore::appendPlace(int X, int Y, int Tokens) {
  ++revision_;
  Place* p = EndPlace;
  EndPlace = new Place;
  p->number = placeCount;
  p->tokens = Tokens;
  p->x = X;
  p->y = Y;
  p->outArcs = nullptr;
  p->next = EndPlace;
  places_.Added(p);
}

void NetStore::appendTransition(int X, int Y, int Priority, int Delay) {
  ++revision_;
  Transition* t = EndTransition;
  EndTransition = new Transition;
  t->number = transitionCount;
  t->priority = Priority;
  t->delay = Delay;
  t->enabled = true;
  t->delayLeft = 0;
  t->x = X;
  t->y = Y;
  t->outArcs = nullptr;
  t->inArcs = nullptr;
  t->next = EndTransition;
  transitions_.Added(t);
}

void NetStore::appendLabel(int X, int Y, const std::string& Text) {
  ++revision_;
  Label* c = EndLabel;
  EndLabel = new Label;
  c->text = Text;
  c->x = X;
  c->y = Y;
  c->next = EndLabel;
}

Place* NetStore::placeAt(int X, int Y, bool& Found) { return FindByBox(FirstPlace, EndPlace, X, Y, 20, 20, Found); }

Transition* NetStore::transitionAt(int X, int Y, bool& Found) {
  return FindByBox(FirstTransition, EndTransition, X, Y, 7, 20, Found);
}

Label* NetStore::labelAt(int X, int Y, bool& Found, const TextMeasure& measure) {
  EndLabel->x = X;
  EndLabel->y = Y;
  Label* c = FirstLabel;
  while (c != EndLabel) {
    if (c->measuredWidth < 0 || c->measuredSize != c->text.size()) {
      const TextExtent e = measure(c->text);
      c->measuredWidth = e.Width;
      c->measuredHeight = e.Height;
      c->measuredSize = c->text.size();
    }
    if (Distance(X, c->x) <= c->measuredWidth && Distance(Y, c->y) <= c->measuredHeight) break;
    c = c->next;
  }
  Found = c != EndLabel;
  return c;
}

template <class Rec>
void NetStore::NumberIndex<Rec>::Added(Rec* r) {
  const int n = r->number;
  if (n < 1 || n >= kLimit) return;
  if (static_cast<size_t>(n) >= entries.size()) entries.resize(static_cast<size_t>(n) + 1, nullptr);
  if (entries[n] == nullptr) entries[n] = r;
}

template <class Rec>
void NetStore::NumberIndex<Rec>::Removed(Rec* r, Rec* first, Rec* end) {
  const int n = r->number;
  if (n < 1 || static_cast<size_t>(n) >= entries.size() || entries[n] != r) return;
  // Another element with the same number (possible in hand-made files) takes
  // the slot; r is already unlinked.
  Rec* other = first;
  while (other != end && other->number != n) other = other->next;
  entries[n] = other == end ? nullptr : other;
}

template <class Rec>
Rec* NetStore::NumberIndex<Rec>::Find(int n, Rec* first, Rec* end) const {
  if (n >= 1 && n < kLimit) return static_cast<size_t>(n) < entries.size() ? entries[n] : nullptr;
  end->number = n;
  Rec* r = first;
  while (r->number != n) r = r->next;
  return r == end ? nullptr : r;
}

template <class Rec>
void NetStore::NumberIndex<Rec>::Refresh(int n, Rec* first, Rec* end) {
  if (n < 1 || n >= kLimit) return;
  if (static_cast<size_t>(n) >= entries.size()) entries.resize(static_cast<size_t>(n) + 1, nullptr);
  Rec* r = first;
  while (r != end && r->number != n) r = r->next;
  entries[static_cast<size_t>(n)] = r == end ? nullptr : r;
}

// The copies of net_snapshot.cpp use the index too.
template struct NetStore::NumberIndex<Place>;
template struct NetStore::NumberIndex<Transition>;

Transition* NetStore::transitionByNumber(int N) const { return transitions_.Find(N, FirstTransition, EndTransition); }

Place* NetStore::placeByNumber(int N) const { return places_.Find(N, FirstPlace, EndPlace); }

void NetStore::addInputArc(int PlaceNumber, int TransitionNumber, int Weight) {
  Place* p = placeByNumber(PlaceNumber);
  Transition* t = transitionByNumber(TransitionNumber);
  if (p == nullptr || t == nullptr) return;
  pushInputArc(p, t, Weight);
}

void NetStore::pushInputArc(Place* p, Transition* t, int Weight) {
  PushArc(p->outArcs, Weight, t);
  PushArc(t->inArcs, Weight, p);
}

void NetStore::pushOutputArc(Transition* t, Place* p, int Weight) { PushArc(t->outArcs, Weight, p); }

void NetStore::addOutputArc(int PlaceNumber, int TransitionNumber, int Weight) {
  Transition* t = transitionByNumber(TransitionNumber);
  Place* p = placeByNumber(PlaceNumber);
  if (p == nullptr || t == nullptr) return;
  pushOutputArc(t, p, Weight);
}

namespace {

// Releases the records from first up to, not including, end, each after its
// arc lists.
template <class Rec, class ReleaseArcs>
void FreeList(Rec* first, Rec* end, ReleaseArcs releaseArcs) {
  Rec* r = first;
  while (r != nullptr && r != end) {
    Rec* next = r->next;
    releaseArcs(*r);
    delete r;
    r = next;
  }
}

}  // namespace

void NetStore::freePlaces() {
  FreeList(FirstTransition, EndTransition, [](Transition& t) {
    FreeArcList(t.outArcs);
    FreeArcList(t.inArcs);
  });
  transitions_.entries.clear();
}

void NetStore::freeTransitions() {
  FreeList(FirstPlace, EndPlace, [](Place& p) { FreeArcList(p.outArcs); });
  places_.entries.clear();
}

void NetStore::freeLabels() {
  FreeList(FirstLabel, EndLabel, [](Label&) {});
}

void NetStore::clearAllArcs() {
  for (Place* p = FirstPlace; p != EndPlace; p = p->next) FreeArcList(p->outArcs);
  for (Transition* t = FirstTransition; t != EndTransition; t = t->next) {
    FreeArcList(t->outArcs);
    FreeArcList(t->inArcs);
  }
}

// ---- deletion ----

void NetStore::deletePlace(Place*& P) {
  takeElement(ElementKind::Place, indexOf(P));
  P = nullptr;
}

void NetStore::deleteTransition(Transition*& T) {
  takeElement(ElementKind::Transition, indexOf(T));
  T = nullptr;
}

void NetStore::deleteLabel(Label*& C) {
  takeElement(ElementKind::Label, indexOf(C));
  C = nullptr;
}

NetCounts countNet(const NetStore& store) {
  NetCounts n;
  for (const Place& p : store.places()) {
    ++n.Places;
    for (const ArcToTransition* a = p.outArcs; a != nullptr; a = a->next) ++n.Arcs;
  }
  for (const Transition& t : store.transitions()) {
    ++n.Transitions;
    for (const ArcToPlace* a = t.outArcs; a != nullptr; a = a->next) ++n.Arcs;
  }
  for ([[maybe_unused]] const Label& c : store.labels()) ++n.Labels;
  return n;
}

}  // namespace petri
