#pragma once

#include "model/net_store.h"

namespace petri::bench {

// n transitions, each with two input and two output arcs to places of its
// own (a self-loop), so that every transition is permitted on every step.
inline void BuildPermittedNet(NetStore& s, int n) {
  for (int i = 0; i < 2 * n; ++i) {
    ++s.PoziciaCount;
    s.Add_Pozicia(20 + (i % 40) * 29, 20 + (i / 40) * 29, 1);
  }
  for (int i = 0; i < n; ++i) {
    ++s.PerehodCount;
    s.Add_Perehod(35 + (i % 40) * 29, 35 + (i / 40) * 29, 0, 0);
  }
  for (int i = 1; i <= n; ++i) {
    for (int j : {2 * i - 1, 2 * i}) {
      s.Create_Vector_in(j, i, 1);
      s.Create_Vector_out(j, i, 1);
    }
  }
}

// A net spread over the canvas with the given numbers of places,
// transitions and arcs (half from places, half to places), tokens and labels.
inline void BuildDrawingNet(NetStore& s, int places, int transitions, int arcs) {
  for (int i = 0; i < places; ++i) {
    ++s.PoziciaCount;
    s.Add_Pozicia(30 + (i * 97) % 1140, 30 + (i * 53) % 640, i % 7);
  }
  for (int i = 0; i < transitions; ++i) {
    ++s.PerehodCount;
    s.Add_Perehod(60 + (i * 89) % 1100, 50 + (i * 61) % 600, 0, 0);
    if (i % 5 == 0) s.find_number_perehod(s.PerehodCount)->DelayLeft = 2;
  }
  for (int k = 0; k < arcs; ++k) {
    const int p = 1 + k % places;
    const int t = 1 + (k / places + k) % transitions;
    if (k % 2 == 0)
      s.Create_Vector_in(p, t, 1 + k % 3);
    else
      s.Create_Vector_out(p, t, 1 + k % 3);
  }
  s.Add_Comment(10, 680, "Сеть для замеров");
}

}  // namespace petri::bench
