#pragma once

#include "model/net_store.h"

namespace petri::bench {

// n transitions, each with two input and two output arcs to places of its
// own (a self-loop), so that every transition is permitted on every step.
inline void buildPermittedNet(NetStore& s, int n) {
  for (int i = 0; i < 2 * n; ++i) {
    ++s.placeCount;
    s.addPlace(20 + (i % 40) * 29, 20 + (i / 40) * 29, 1);
  }
  for (int i = 0; i < n; ++i) {
    ++s.transitionCount;
    s.addTransition(35 + (i % 40) * 29, 35 + (i / 40) * 29, 0, 0);
  }
  for (int i = 1; i <= n; ++i) {
    for (int j : {2 * i - 1, 2 * i}) {
      s.addInputArc(j, i, 1);
      s.addOutputArc(j, i, 1);
    }
  }
}

// A net spread over the canvas with the given numbers of places,
// transitions and arcs (half from places, half to places), tokens and labels.
inline void buildDrawingNet(NetStore& s, int places, int transitions, int arcs) {
  for (int i = 0; i < places; ++i) {
    ++s.placeCount;
    s.addPlace(30 + (i * 97) % 1140, 30 + (i * 53) % 640, i % 7);
  }
  for (int i = 0; i < transitions; ++i) {
    ++s.transitionCount;
    s.addTransition(60 + (i * 89) % 1100, 50 + (i * 61) % 600, 0, 0);
    if (i % 5 == 0) s.transitionByNumber(s.transitionCount)->delayLeft = 2;
  }
  for (int k = 0; k < arcs; ++k) {
    const int p = 1 + k % places;
    const int t = 1 + (k / places + k) % transitions;
    if (k % 2 == 0)
      s.addInputArc(p, t, 1 + k % 3);
    else
      s.addOutputArc(p, t, 1 + k % 3);
  }
  s.addLabel(10, 680, "Сеть для замеров");
}

// n transitions, each with one place of its own that it takes a token from
// and gives it back to: all n are permitted on every step.
inline void buildSelfLoops(NetStore& s, int n) {
  for (int i = 0; i < n; ++i) {
    ++s.placeCount;
    s.appendPlace(20 + (i % 40) * 29, 20 + (i / 40) * 29, 1);
    ++s.transitionCount;
    s.appendTransition(35 + (i % 40) * 29, 35 + (i / 40) * 29, 0, 0);
    s.addInputArc(i + 1, i + 1, 1);
    s.addOutputArc(i + 1, i + 1, 1);
  }
}

// n places with a token each and n transitions; t_i takes a token from P_i
// and from P_(i+n/2) and moves both one place on: neighbours compete for
// their tokens, and the net stays live.
inline void buildMesh(NetStore& s, int n) {
  for (int i = 0; i < n; ++i) {
    ++s.placeCount;
    s.appendPlace(20 + (i % 40) * 29, 20 + (i / 40) * 29, 1);
  }
  for (int i = 0; i < n; ++i) {
    ++s.transitionCount;
    s.appendTransition(35 + (i % 40) * 29, 35 + (i / 40) * 29, 0, 0);
    for (const int from : {i, (i + n / 2) % n}) {
      s.addInputArc(from + 1, i + 1, 1);
      s.addOutputArc((from + 1) % n + 1, i + 1, 1);
    }
  }
}

// A ring of n places and n transitions, t_i moving a token from P_i to
// P_(i+1); `tokens` tokens spread evenly over it. Few transitions are
// permitted at a time: most draws of a step miss.
inline void buildRing(NetStore& s, int n, int tokens) {
  for (int i = 0; i < n; ++i) {
    ++s.placeCount;
    s.appendPlace(20 + (i % 40) * 29, 20 + (i / 40) * 29, i % (n / tokens) == 0 ? 1 : 0);
  }
  for (int i = 0; i < n; ++i) {
    ++s.transitionCount;
    s.appendTransition(35 + (i % 40) * 29, 35 + (i / 40) * 29, 0, 0);
    s.addInputArc(i + 1, i + 1, 1);
    s.addOutputArc((i + 1) % n + 1, i + 1, 1);
  }
}

}  // namespace petri::bench
