#pragma once

#include <vector>

#include "model/net_store.h"

namespace petri::test {

// Adds elements as the editor does: the counter goes up first, then the add.
inline Pozicia* AddPlace(NetStore& s, int x, int y, int tokens = 0) {
  ++s.PoziciaCount;
  s.Add_Pozicia(x, y, tokens);
  return s.find_number_pozicia(s.PoziciaCount);
}

inline Perehod* AddTransition(NetStore& s, int x, int y, int priority = 0, int delay = 0) {
  ++s.PerehodCount;
  s.Add_Perehod(x, y, priority, delay);
  return s.find_number_perehod(s.PerehodCount);
}

// The small example net: place 1 at (100, 150) with 2 tokens, place 2 at
// (300, 150), transition 1 at (200, 150) with priority 1 and delay 4, an arc
// of weight 1 from P1 to t1 and one of weight 2 from t1 to P2, and the label
// "Вход" at (80, 100).
inline void BuildExampleNet(NetStore& s) {
  AddPlace(s, 100, 150, 2);
  AddPlace(s, 300, 150, 0);
  AddTransition(s, 200, 150, 1, 4);
  s.Create_Vector_in(1, 1, 1);
  s.Create_Vector_out(2, 1, 2);
  s.Add_Comment(80, 100, "Вход");
}

template <class Rec>
std::vector<Rec*> Elements(Rec* first, Rec* end) {
  std::vector<Rec*> v;
  for (Rec* r = first; r != end; r = r->Next) v.push_back(r);
  return v;
}

inline std::vector<int> PlaceNumbers(const NetStore& s) {
  std::vector<int> v;
  for (const Pozicia* p = s.FirstPozicia; p != s.EndPozicia; p = p->Next) v.push_back(p->Number);
  return v;
}

inline std::vector<int> TransitionNumbers(const NetStore& s) {
  std::vector<int> v;
  for (const Perehod* t = s.FirstPerehod; t != s.EndPerehod; t = t->Next) v.push_back(t->Number);
  return v;
}

template <class T>
std::vector<std::pair<int, int>> Arcs(const Duga<T>* head) {  // (target number, weight), head first
  std::vector<std::pair<int, int>> v;
  for (const Duga<T>* a = head; a != nullptr; a = a->Next) v.emplace_back(a->Target->Number, a->Weight);
  return v;
}

}  // namespace petri::test
