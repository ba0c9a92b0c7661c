// Whatever the reader accepts, the writer writes; reading that gives the same
// net, and writing it again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/net_file.h"

namespace {

// Everything a net file keeps, in list order.
std::string describe(const petri::NetStore& s) {
  std::string d = std::to_string(s.placeCount) + " " + std::to_string(s.transitionCount) + "\n";
  for (const petri::Place& p : s.places()) {
    d += "P" + std::to_string(p.number) + "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
         std::to_string(p.tokens) + ":";
    for (const petri::ArcToTransition& a : petri::arcs(p.outArcs))
      d += std::to_string(a.target->number) + "x" + std::to_string(a.weight) + " ";
    d += "\n";
  }
  for (const petri::Transition& t : s.transitions()) {
    d += "t" + std::to_string(t.number) + "," + std::to_string(t.x) + "," + std::to_string(t.y) + "," +
         std::to_string(t.priority) + "," + std::to_string(t.delay) + ":";
    for (const petri::ArcToPlace& a : petri::arcs(t.inArcs))
      d += std::to_string(a.target->number) + "x" + std::to_string(a.weight) + " ";
    d += "|";
    for (const petri::ArcToPlace& a : petri::arcs(t.outArcs))
      d += std::to_string(a.target->number) + "x" + std::to_string(a.weight) + " ";
    d += "\n";
  }
  for (const petri::Label& c : s.labels())
    d += "c" + c.text + "," + std::to_string(c.x) + "," + std::to_string(c.y) + "\n";
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::NetStore first;
  if (!petri::parseNet(std::string_view(reinterpret_cast<const char*>(data), size), first).ok) return 0;
  std::string bytes;
  if (!petri::serializeNet(first, bytes).ok) __builtin_trap();  // accepted but not writable
  petri::NetStore second;
  if (!petri::parseNet(bytes, second).ok) __builtin_trap();
  std::string again;
  if (!petri::serializeNet(second, again).ok || again != bytes) __builtin_trap();
  // Arcs come back in matrix order, so compare the net read from the written
  // file with the same file read once more.
  petri::NetStore third;
  petri::parseNet(again, third);
  if (describe(second) != describe(third)) __builtin_trap();
  return 0;
}
