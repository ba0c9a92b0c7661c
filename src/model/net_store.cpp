#include "model/net_store.h"

#include <cstdlib>

namespace petri {

namespace {

template <class T>
void FreeArcList(Duga<T>*& head) {
  while (head != nullptr) {
    Duga<T>* next = head->Next;
    delete head;
    head = next;
  }
}

template <class T>
void PushArc(Duga<T>*& head, int weight, T* target) {
  head = new Duga<T>{weight, target, head};
}

// Walk with the position key stored in the sentinel; stops at the sentinel at
// the latest.
template <class Rec>
Rec* FindExact(Rec* first, Rec* end, int x, int y) {
  end->X = x;
  end->Y = y;
  Rec* r = first;
  while (r->X != x || r->Y != y) r = r->Next;
  return r;
}

// Distances in 64 bits: coordinates from files may lie anywhere in 32.
long long Distance(int a, int b) { return std::llabs(static_cast<long long>(a) - b); }

template <class Rec>
Rec* FindByBox(Rec* first, Rec* end, int x, int y, int boundX, int boundY, bool& found) {
  end->X = x;
  end->Y = y;
  Rec* r = first;
  while (!(Distance(x, r->X) <= boundX && Distance(y, r->Y) <= boundY)) r = r->Next;
  found = r != end;
  return r;
}

}  // namespace

NetStore::NetStore() { CreateEmpty(); }

NetStore::~NetStore() { ReleaseAll(); }

void NetStore::CreateEmpty() {
  FirstPozicia = EndPozicia = new Pozicia;
  FirstPerehod = EndPerehod = new Perehod;
  FirstComment = EndComment = new Comment;
  pozicii_.entries.clear();
  perehody_.entries.clear();
}

void NetStore::ReleaseAll() {
  Free_M();
  Free_L();
  Free_C();
  delete EndPozicia;
  delete EndPerehod;
  delete EndComment;
  FirstPozicia = EndPozicia = nullptr;
  FirstPerehod = EndPerehod = nullptr;
  FirstComment = EndComment = nullptr;
}

void NetStore::Clear() {
  ReleaseAll();
  CreateEmpty();
}

void NetStore::Add_Pozicia(int X, int Y, int Tokens) {
  if (FindExact(FirstPozicia, EndPozicia, X, Y) == EndPozicia) Append_Pozicia(X, Y, Tokens);
}

void NetStore::Add_Perehod(int X, int Y, int Priority, int Delay) {
  if (FindExact(FirstPerehod, EndPerehod, X, Y) == EndPerehod) Append_Perehod(X, Y, Priority, Delay);
}

void NetStore::Add_Comment(int X, int Y, const std::string& Text) {
  if (FindExact(FirstComment, EndComment, X, Y) == EndComment) Append_Comment(X, Y, Text);
}

// The sentinel becomes the new element and a fresh sentinel goes behind it,
// so the first reference never changes.
void NetStore::Append_Pozicia(int X, int Y, int Tokens) {
  Pozicia* p = EndPozicia;
  EndPozicia = new Pozicia;
  p->Number = PoziciaCount;
  p->Tokens = Tokens;
  p->X = X;
  p->Y = Y;
  p->OutArcs = nullptr;
  p->Next = EndPozicia;
  pozicii_.Added(p);
}

void NetStore::Append_Perehod(int X, int Y, int Priority, int Delay) {
  Perehod* t = EndPerehod;
  EndPerehod = new Perehod;
  t->Number = PerehodCount;
  t->Priority = Priority;
  t->Delay = Delay;
  t->Enabled = true;
  t->DelayLeft = 0;
  t->X = X;
  t->Y = Y;
  t->OutArcs = nullptr;
  t->InArcs = nullptr;
  t->Next = EndPerehod;
  perehody_.Added(t);
}

void NetStore::Append_Comment(int X, int Y, const std::string& Text) {
  Comment* c = EndComment;
  EndComment = new Comment;
  c->Text = Text;
  c->X = X;
  c->Y = Y;
  c->Next = EndComment;
}

Pozicia* NetStore::Find_Pozicia(int X, int Y, bool& Found) {
  return FindByBox(FirstPozicia, EndPozicia, X, Y, 20, 20, Found);
}

Perehod* NetStore::Find_Perehod(int X, int Y, bool& Found) {
  return FindByBox(FirstPerehod, EndPerehod, X, Y, 7, 20, Found);
}

Comment* NetStore::Find_Comment(int X, int Y, bool& Found, const TextMeasure& measure) {
  EndComment->X = X;
  EndComment->Y = Y;
  Comment* c = FirstComment;
  while (c != EndComment) {
    if (Distance(X, c->X) <= measure(c->Text).Width) {
      if (Distance(Y, c->Y) <= measure(c->Text).Height) break;
    }
    c = c->Next;
  }
  Found = c != EndComment;
  return c;
}

template <class Rec>
void NetStore::NumberIndex<Rec>::Added(Rec* r) {
  const int n = r->Number;
  if (n < 1 || n >= kLimit) return;
  if (static_cast<size_t>(n) >= entries.size()) entries.resize(static_cast<size_t>(n) + 1, nullptr);
  if (entries[n] == nullptr) entries[n] = r;
}

template <class Rec>
void NetStore::NumberIndex<Rec>::Removed(Rec* r, Rec* first, Rec* end) {
  const int n = r->Number;
  if (n < 1 || static_cast<size_t>(n) >= entries.size() || entries[n] != r) return;
  // Another element with the same number (possible in hand-made files) takes
  // the slot; r is already unlinked.
  Rec* other = first;
  while (other != end && other->Number != n) other = other->Next;
  entries[n] = other == end ? nullptr : other;
}

template <class Rec>
Rec* NetStore::NumberIndex<Rec>::Find(int n, Rec* first, Rec* end) const {
  if (n >= 1 && n < kLimit) return static_cast<size_t>(n) < entries.size() ? entries[n] : nullptr;
  end->Number = n;
  Rec* r = first;
  while (r->Number != n) r = r->Next;
  return r == end ? nullptr : r;
}

Perehod* NetStore::find_number_perehod(int N) const { return perehody_.Find(N, FirstPerehod, EndPerehod); }

Pozicia* NetStore::find_number_pozicia(int N) const { return pozicii_.Find(N, FirstPozicia, EndPozicia); }

void NetStore::Create_Vector_in(int PlaceNumber, int TransitionNumber, int Weight) {
  Pozicia* p = find_number_pozicia(PlaceNumber);
  Perehod* t = find_number_perehod(TransitionNumber);
  if (p == nullptr || t == nullptr) return;
  Push_Duga_in(p, t, Weight);
}

void NetStore::Push_Duga_in(Pozicia* p, Perehod* t, int Weight) {
  PushArc(p->OutArcs, Weight, t);
  PushArc(t->InArcs, Weight, p);
}

void NetStore::Push_Duga_out(Perehod* t, Pozicia* p, int Weight) { PushArc(t->OutArcs, Weight, p); }

void NetStore::Create_Vector_out(int PlaceNumber, int TransitionNumber, int Weight) {
  Perehod* t = find_number_perehod(TransitionNumber);
  Pozicia* p = find_number_pozicia(PlaceNumber);
  if (p == nullptr || t == nullptr) return;
  Push_Duga_out(t, p, Weight);
}

namespace {

// Releases the records from first up to, not including, end, each after its
// arc lists.
template <class Rec, class ReleaseArcs>
void FreeList(Rec* first, Rec* end, ReleaseArcs releaseArcs) {
  Rec* r = first;
  while (r != nullptr && r != end) {
    Rec* next = r->Next;
    releaseArcs(*r);
    delete r;
    r = next;
  }
}

}  // namespace

void NetStore::Free_M() {
  FreeList(FirstPerehod, EndPerehod, [](Perehod& t) {
    FreeArcList(t.OutArcs);
    FreeArcList(t.InArcs);
  });
  perehody_.entries.clear();
}

void NetStore::Free_L() {
  FreeList(FirstPozicia, EndPozicia, [](Pozicia& p) { FreeArcList(p.OutArcs); });
  pozicii_.entries.clear();
}

void NetStore::Free_C() {
  FreeList(FirstComment, EndComment, [](Comment&) {});
}

void NetStore::ClearAllArcs() {
  for (Pozicia* p = FirstPozicia; p != EndPozicia; p = p->Next) FreeArcList(p->OutArcs);
  for (Perehod* t = FirstPerehod; t != EndPerehod; t = t->Next) {
    FreeArcList(t->OutArcs);
    FreeArcList(t->InArcs);
  }
}

// ---- deletion ----

namespace {

template <class Rec>
void Unlink(Rec*& first, Rec* element) {
  if (first == element) {
    first = element->Next;
    return;
  }
  Rec* prev = first;
  while (prev->Next != element) prev = prev->Next;
  prev->Next = element->Next;
}

template <class T>
void RemoveArcTo(Duga<T>*& head, const T* target) {
  if (head == nullptr) return;
  Duga<T>* taken = nullptr;
  if (head->Target == target) {
    taken = head;
    head = head->Next;
  } else {
    Duga<T>* prev = head;
    while (prev->Next != nullptr && prev->Next->Target != target) prev = prev->Next;
    if (prev->Next == nullptr) return;
    taken = prev->Next;
    prev->Next = taken->Next;
  }
  delete taken;
}

}  // namespace

void NetStore::Delete_posl(Pozicia* P) {
  for (Perehod* t = FirstPerehod; t != EndPerehod; t = t->Next) {
    RemoveArcTo(t->OutArcs, static_cast<const Pozicia*>(P));
    RemoveArcTo(t->InArcs, static_cast<const Pozicia*>(P));
  }
}

void NetStore::Delete_2(Perehod* T) {
  for (Pozicia* p = FirstPozicia; p != EndPozicia; p = p->Next) RemoveArcTo(p->OutArcs, static_cast<const Perehod*>(T));
}

void NetStore::Delete_position(Pozicia*& P) {
  Unlink(FirstPozicia, P);
  pozicii_.Removed(P, FirstPozicia, EndPozicia);
  Delete_posl(P);
  FreeArcList(P->OutArcs);
  delete P;
  P = nullptr;
}

void NetStore::Delete_perehod(Perehod*& T) {
  Unlink(FirstPerehod, T);
  perehody_.Removed(T, FirstPerehod, EndPerehod);
  FreeArcList(T->OutArcs);
  FreeArcList(T->InArcs);
  Delete_2(T);
  delete T;
  T = nullptr;
}

void NetStore::Delete_comment(Comment*& C) {
  Unlink(FirstComment, C);
  delete C;
  C = nullptr;
}

NetCounts CountNet(const NetStore& store) {
  NetCounts n;
  for (const Pozicia* p = store.FirstPozicia; p != store.EndPozicia; p = p->Next) {
    ++n.Places;
    for (const DugaToPerehod* a = p->OutArcs; a != nullptr; a = a->Next) ++n.Arcs;
  }
  for (const Perehod* t = store.FirstPerehod; t != store.EndPerehod; t = t->Next) {
    ++n.Transitions;
    for (const DugaToPozicia* a = t->OutArcs; a != nullptr; a = a->Next) ++n.Arcs;
  }
  for (const Comment* c = store.FirstComment; c != store.EndComment; c = c->Next) ++n.Labels;
  return n;
}

}  // namespace petri
