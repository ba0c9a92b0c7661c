#include "matrix/matrix_buffers.h"

#include <algorithm>

#include "model/integer_text.h"

namespace petri {

namespace {

template <class T>
void Grow(std::vector<T>& v, int n) {
  if (static_cast<int>(v.size()) < n) v.resize(static_cast<size_t>(n));
}

bool InRange(int n, int count) { return n >= 1 && n <= count; }

}  // namespace

void MatrixBuffers::Fit(int P, int T) {
  P = std::max(P, 0);
  T = std::max(T, 0);
  Grow(EditMarking, P);
  Grow(EditPriority, T);
  Grow(EditDelay, T);
  Grow(EditDPlus, T);
  Grow(EditDMinus, T);
  for (auto& row : EditDPlus) Grow(row, P);
  for (auto& row : EditDMinus) Grow(row, P);
}

MatrixContents Show_Grid(const NetStore& store) {
  MatrixContents m;
  const int P = std::max(store.placeCount, 0);
  const int T = std::max(store.transitionCount, 0);
  m.P = P;
  m.T = T;
  m.Values.Fit(P, T);
  std::fill(m.Values.EditMarking.begin(), m.Values.EditMarking.end(), 0);
  std::fill(m.Values.EditPriority.begin(), m.Values.EditPriority.end(), 0);
  std::fill(m.Values.EditDelay.begin(), m.Values.EditDelay.end(), 0);

  m.Marking.Resize(P + 1, 2);
  m.Delays.Resize(T + 1, 2);
  m.Priorities.Resize(T + 1, 2);
  m.DPlus.Resize(P + 1, T + 1);
  m.DMinus.Resize(P + 1, T + 1);

  for (int k = 1; k <= P; ++k) m.Marking.At(k, 1) = "0";
  for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next) {
    if (!InRange(p->number, P)) continue;
    m.Marking.At(p->number, 1) = std::to_string(p->tokens);
    m.Values.EditMarking[p->number - 1] = p->tokens;
  }
  for (int k = 1; k <= T; ++k) m.Delays.At(k, 1) = m.Priorities.At(k, 1) = "0";
  for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next) {
    if (!InRange(t->number, T)) continue;
    m.Delays.At(t->number, 1) = std::to_string(t->delay);
    m.Priorities.At(t->number, 1) = std::to_string(t->priority);
    m.Values.EditDelay[t->number - 1] = t->delay;
    m.Values.EditPriority[t->number - 1] = t->priority;
  }
  for (auto* rows : {&m.Values.EditDPlus, &m.Values.EditDMinus})
    for (auto& row : *rows) std::fill(row.begin(), row.end(), 0);
  for (const Place* p = store.FirstPlace; p != store.EndPlace; p = p->next) {
    for (const ArcToTransition* a = p->outArcs; a != nullptr; a = a->next) {
      const int i = a->target->number;
      if (!InRange(p->number, P) || !InRange(i, T)) continue;
      m.DPlus.At(p->number, i) = std::to_string(a->weight);
      m.Values.EditDPlus[i - 1][p->number - 1] = a->weight;
    }
  }
  for (const Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next) {
    for (const ArcToPlace* a = t->outArcs; a != nullptr; a = a->next) {
      const int j = a->target->number;
      if (!InRange(t->number, T) || !InRange(j, P)) continue;
      m.DMinus.At(j, t->number) = std::to_string(a->weight);
      m.Values.EditDMinus[t->number - 1][j - 1] = a->weight;
    }
  }

  for (int n = 1; n <= P; ++n) m.DPlus.At(n, 0) = m.DMinus.At(n, 0) = m.Marking.At(n, 0) = std::to_string(n);
  for (int n = 1; n <= T; ++n) {
    m.DPlus.At(0, n) = m.DMinus.At(0, n) = std::to_string(n);
    m.Delays.At(n, 0) = m.Priorities.At(n, 0) = std::to_string(n);
  }
  m.DPlus.At(0, 0) = m.DMinus.At(0, 0) = "i/j";
  m.Marking.At(0, 0) = "i";
  m.Delays.At(0, 0) = m.Priorities.At(0, 0) = "j";
  return m;
}

MatrixLayout ComputeMatrixLayout(int P, int T) {
  MatrixLayout l;
  const int C = std::max(P, 0) + 1;
  const int R = std::max(T, 0) + 1;
  const int smallC = std::max(T, 0) + 1;
  l.Grid1Width = l.Grid2Width = (C + 1) * 17 + 4;
  l.Grid1Height = l.Grid2Height = (R + 1) * 17;
  l.Grid3Width = (C + 1) * 17 + 4;
  l.Grid4Width = l.Grid5Width = (smallC + 1) * 17;
  l.Grid2Left = l.Grid1Left + l.Grid1Width + 20;
  l.Label2Left = l.Grid2Left + 5;
  l.Label3Top = l.Grid1Top + l.Grid1Height + 20;
  l.Grid3Top = l.Label3Top + 15;
  l.Label4Top = l.Grid3Top + l.SmallGridHeight + 20;
  l.Grid4Top = l.Label4Top + 15;
  l.Label5Top = l.Grid4Top + l.SmallGridHeight + 20;
  l.Grid5Top = l.Label5Top + 15;
  l.WindowWidth = std::max(l.Grid2Left + l.Grid2Width + 30, 280);
  l.ButtonsTop = l.Grid5Top + l.SmallGridHeight + 15;
  l.Button1Left = l.WindowWidth / 2 - 75 - 20;
  l.Button2Left = l.WindowWidth / 2 + 20;
  l.WindowHeight = l.ButtonsTop + 25 + 80;
  return l;
}

std::optional<int> ReadCell(const CellInput& cell, CellKind kind) {
  if (!cell.Edited) return cell.Original;
  if (cell.text.empty()) return 0;
  int v = 0;
  if (!ToInt(cell.text, v)) return std::nullopt;
  const int low = kind == CellKind::Weight ? 1 : 0;
  return v >= low && v <= 255 ? v : 0;
}

void ApplyMatrixBuffers(const MatrixBuffers& b, NetStore& store) {
  const int P = store.placeCount;
  const int T = store.transitionCount;
  const auto value = [](const std::vector<int>& v, int n) -> std::optional<int> {
    if (n < 1 || n > static_cast<int>(v.size())) return std::nullopt;
    return v[static_cast<size_t>(n) - 1];
  };
  for (Place* p = store.FirstPlace; p != store.EndPlace; p = p->next)
    if (InRange(p->number, P))
      if (auto v = value(b.EditMarking, p->number)) p->tokens = *v;
  for (Transition* t = store.FirstTransition; t != store.EndTransition; t = t->next) {
    if (!InRange(t->number, T)) continue;
    if (auto v = value(b.EditPriority, t->number)) t->priority = *v;
    if (auto v = value(b.EditDelay, t->number)) t->delay = *v;
  }
  store.clearAllArcs();
  const auto cell = [](const std::vector<std::vector<int>>& m, int i, int j) {
    if (i < 1 || i > static_cast<int>(m.size())) return 0;
    const auto& row = m[static_cast<size_t>(i) - 1];
    return j >= 1 && j <= static_cast<int>(row.size()) ? row[static_cast<size_t>(j) - 1] : 0;
  };
  for (int i = 1; i <= T; ++i)
    for (int j = 1; j <= P; ++j)
      if (const int w = cell(b.EditDPlus, i, j); w != 0) store.addInputArc(j, i, w);
  for (int i = 1; i <= T; ++i)
    for (int j = 1; j <= P; ++j)
      if (const int w = cell(b.EditDMinus, i, j); w != 0) store.addOutputArc(j, i, w);
}

}  // namespace petri
