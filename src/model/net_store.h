#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/records.h"

namespace petri {

struct TextExtent {
  int Width = 0;
  int Height = 0;
};

// Measures a label's text in the font the canvas draws labels with.
using TextMeasure = std::function<TextExtent(const std::string&)>;

// The one net being edited. Each element list ends in a sentinel record that
// holds no element; searches store their key in it so every walk stops there.
// The store owns every record, every arc node and the sentinels.
class NetStore {
 public:
  NetStore();
  ~NetStore();
  NetStore(const NetStore&) = delete;
  NetStore& operator=(const NetStore&) = delete;

  Pozicia* FirstPozicia = nullptr;
  Pozicia* EndPozicia = nullptr;
  Perehod* FirstPerehod = nullptr;
  Perehod* EndPerehod = nullptr;
  Comment* FirstComment = nullptr;
  Comment* EndComment = nullptr;
  int PoziciaCount = 0;  // number given to the last place added
  int PerehodCount = 0;  // number given to the last transition added

  // Appends an element numbered by its counter, unless one of its kind
  // stands at exactly (X, Y).
  void Add_Pozicia(int X, int Y, int Tokens);
  void Add_Perehod(int X, int Y, int Priority, int Delay);
  void Add_Comment(int X, int Y, const std::string& Text);

  // The same appends without the exact-position walk, for a caller that has
  // already made sure no element of the kind stands at (X, Y).
  void Append_Pozicia(int X, int Y, int Tokens);
  void Append_Perehod(int X, int Y, int Priority, int Delay);
  void Append_Comment(int X, int Y, const std::string& Text);

  // First element in list order whose hit area holds (X, Y); the sentinel
  // with Found cleared when none does.
  Pozicia* Find_Pozicia(int X, int Y, bool& Found);
  Perehod* Find_Perehod(int X, int Y, bool& Found);
  Comment* Find_Comment(int X, int Y, bool& Found, const TextMeasure& measure);

  // First transition in list order numbered N, or null.
  Perehod* find_number_perehod(int N) const;
  Pozicia* find_number_pozicia(int N) const;

  // Arcs by element numbers, place number first; nothing when either number
  // names no element.
  void Create_Vector_in(int PlaceNumber, int TransitionNumber, int Weight);
  void Create_Vector_out(int PlaceNumber, int TransitionNumber, int Weight);

  // Push a new arc node at the head of its lists: place to transition (the
  // place's OutArcs and its mirror in the transition's InArcs), or
  // transition to place.
  void Push_Duga_in(Pozicia* p, Perehod* t, int Weight);
  void Push_Duga_out(Perehod* t, Pozicia* p, int Weight);

  // Releases every element of a list (with its arc nodes) up to the sentinel.
  // They leave the list references dangling; Clear replaces them right after.
  void Free_M();
  void Free_L();
  void Free_C();

  // Frees the three lists and their sentinels and creates the empty store.
  // The counters are left for the caller to set.
  void Clear();

  // Deleting single elements with every arc that touches them; the caller's
  // reference is set to null.
  void Delete_position(Pozicia*& P);
  void Delete_perehod(Perehod*& T);
  void Delete_comment(Comment*& C);
  void Delete_posl(Pozicia* P);
  void Delete_2(Perehod* T);

  // Empties the arc lists of every element (the matrix editor rebuilds them).
  void ClearAllArcs();

 private:
  void CreateEmpty();
  void ReleaseAll();

  // Elements by number, for the firing step's many draws and for building
  // arcs from matrices. Each slot holds the first element in list order with
  // that number; numbers beyond the index fall back to the list walk.
  template <class Rec>
  struct NumberIndex {
    static constexpr int kLimit = 1 << 16;
    std::vector<Rec*> entries;
    void Added(Rec* r);
    void Removed(Rec* r, Rec* first, Rec* end);
    Rec* Find(int n, Rec* first, Rec* end) const;
  };
  NumberIndex<Pozicia> pozicii_;
  NumberIndex<Perehod> perehody_;
};

// Counts for summaries and tests.
struct NetCounts {
  int Places = 0;
  int Transitions = 0;
  int Arcs = 0;  // place-to-transition plus transition-to-place arcs
  int Labels = 0;
};
NetCounts CountNet(const NetStore& store);

}  // namespace petri
