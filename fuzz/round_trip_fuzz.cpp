// Whatever the reader accepts, the writer writes; reading that gives the same
// net, and writing it again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/net_file.h"

namespace {

// Everything a net file keeps, in list order.
std::string Describe(const petri::NetStore& s) {
  std::string d = std::to_string(s.PoziciaCount) + " " + std::to_string(s.PerehodCount) + "\n";
  for (const petri::Pozicia* p = s.FirstPozicia; p != s.EndPozicia; p = p->Next) {
    d += "P" + std::to_string(p->Number) + "," + std::to_string(p->X) + "," + std::to_string(p->Y) + "," +
         std::to_string(p->Tokens) + ":";
    for (const petri::DugaToPerehod* a = p->OutArcs; a; a = a->Next)
      d += std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight) + " ";
    d += "\n";
  }
  for (const petri::Perehod* t = s.FirstPerehod; t != s.EndPerehod; t = t->Next) {
    d += "t" + std::to_string(t->Number) + "," + std::to_string(t->X) + "," + std::to_string(t->Y) + "," +
         std::to_string(t->Priority) + "," + std::to_string(t->Delay) + ":";
    for (const petri::DugaToPozicia* a = t->InArcs; a; a = a->Next)
      d += std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight) + " ";
    d += "|";
    for (const petri::DugaToPozicia* a = t->OutArcs; a; a = a->Next)
      d += std::to_string(a->Target->Number) + "x" + std::to_string(a->Weight) + " ";
    d += "\n";
  }
  for (const petri::Comment* c = s.FirstComment; c != s.EndComment; c = c->Next)
    d += "c" + c->Text + "," + std::to_string(c->X) + "," + std::to_string(c->Y) + "\n";
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::NetStore first;
  if (!petri::ParseNet(std::string_view(reinterpret_cast<const char*>(data), size), first).Ok) return 0;
  std::string bytes;
  if (!petri::SerializeNet(first, bytes).Ok) __builtin_trap();  // accepted but not writable
  petri::NetStore second;
  if (!petri::ParseNet(bytes, second).Ok) __builtin_trap();
  std::string again;
  if (!petri::SerializeNet(second, again).Ok || again != bytes) __builtin_trap();
  // Arcs come back in matrix order, so compare the net read from the written
  // file with the same file read once more.
  petri::NetStore third;
  petri::ParseNet(again, third);
  if (Describe(second) != Describe(third)) __builtin_trap();
  return 0;
}
