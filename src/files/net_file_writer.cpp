#include <string>
#include <vector>

#include "files/cp1251.h"
#include "files/net_file.h"
#include "files/net_file_lines.h"

namespace petri {

namespace {

void AppendMatrix(std::string& out, const std::vector<int>& m, int rows, int cols) {
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      out += std::to_string(m[static_cast<size_t>(i) * cols + j]);
      out += ' ';
    }
    out += "\r\n";
  }
}

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

}  // namespace

FileResult SerializeNet(const NetStore& store, std::string& bytes) {
  const int P = store.PoziciaCount;
  const int T = store.PerehodCount;
  if (P > kMaxElementNumber || T > kMaxElementNumber || P < 0 || T < 0)
    return FileResult::Fail(LimitMessage(std::to_string(P > kMaxElementNumber || P < 0 ? P : T)));

  const size_t cells = static_cast<size_t>(P) * static_cast<size_t>(T);
  std::vector<int> dPlus(cells, 0);
  std::vector<int> dMinus(cells, 0);
  for (const Pozicia* p = store.FirstPozicia; p != store.EndPozicia; p = p->Next) {
    for (const DugaToPerehod* a = p->OutArcs; a != nullptr; a = a->Next) {
      const int i = a->Target->Number;
      if (p->Number < 1 || p->Number > P || i < 1 || i > T) return FileResult::Fail(UnwritableArcMessage(p->Number, i));
      dPlus[static_cast<size_t>(i - 1) * P + (p->Number - 1)] = a->Weight;
    }
  }
  for (const Perehod* t = store.FirstPerehod; t != store.EndPerehod; t = t->Next) {
    for (const DugaToPozicia* a = t->OutArcs; a != nullptr; a = a->Next) {
      const int j = a->Target->Number;
      if (t->Number < 1 || t->Number > T || j < 1 || j > P) return FileResult::Fail(UnwritableArcMessage(j, t->Number));
      dMinus[static_cast<size_t>(t->Number - 1) * P + (j - 1)] = a->Weight;
    }
  }

  std::string out;
  out.reserve(256 + cells * 4 + 32 * 64);
  out += *Utf8ToCp1251(kDescriptionLine);
  out += "\r\n";
  out += std::to_string(P) + " " + std::to_string(T) + "\r\n\r\n";
  AppendMatrix(out, dPlus, T, P);
  out += "\r\n";
  AppendMatrix(out, dMinus, T, P);
  out += "\r\n";
  for (const Pozicia* p = store.FirstPozicia; p != store.EndPozicia; p = p->Next) {
    if (p->Number > kMaxElementNumber) return FileResult::Fail(LimitMessage(std::to_string(p->Number)));
    out += PlaceLine(*p) + "\r\n";
  }
  for (const Perehod* t = store.FirstPerehod; t != store.EndPerehod; t = t->Next) {
    if (t->Number > kMaxElementNumber) return FileResult::Fail(LimitMessage(std::to_string(t->Number)));
    out += TransitionLine(*t) + "\r\n";
  }
  for (const Comment* c = store.FirstComment; c != store.EndComment; c = c->Next) {
    const auto encoded = Utf8ToCp1251(c->Text);
    if (!encoded)
      return FileResult::Fail("Надпись " + Quoted(c->Text) +
                              " содержит знаки, которые нельзя записать в файл сети (кодировка Windows-1251). "
                              "Файл не сохранён.");
    const std::string line = LabelLine(*encoded, c->X, c->Y);
    LabelFields back;
    if (encoded->find('\n') != std::string::npos || !ParseLabelLine(line, back).Ok || back.Text != *encoded ||
        back.X != c->X || back.Y != c->Y)
      return FileResult::Fail("Надпись " + Quoted(c->Text) +
                              " не может быть прочитана из файла сети в том же виде. Файл не сохранён.");
    out += line + "\r\n";
  }
  out += "\r\n";
  bytes = std::move(out);
  return {};
}

}  // namespace petri
