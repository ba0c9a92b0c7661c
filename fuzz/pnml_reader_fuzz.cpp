// The PNML reader on arbitrary bytes: it must end, never crash, say why it
// refuses, and whatever it reads must come back the same through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pnml/pnml_reader.h"
#include "pnml/pnml_writer.h"

namespace {

bool sameCounts(const petri::NetCounts& a, const petri::NetCounts& b) {
  return a.Places == b.Places && a.Transitions == b.Transitions && a.Arcs == b.Arcs && a.Labels == b.Labels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::PnmlReadOptions options;
  options.layout = false;  // Graphviz is not under test here
  petri::NetStore store;
  petri::PnmlReadInfo info;
  const petri::FileResult r =
      petri::parsePnml(std::string_view(reinterpret_cast<const char*>(data), size), store, info, options);
  if (!r.ok) {
    if (r.message().empty()) __builtin_trap();  // every refusal says why
    return 0;
  }
  std::string written;
  if (!petri::serializePnml(store, written).ok) __builtin_trap();
  petri::NetStore back;
  petri::PnmlReadInfo backInfo;
  if (!petri::parsePnml(written, back, backInfo, options).ok) __builtin_trap();
  if (!sameCounts(petri::countNet(store), petri::countNet(back))) __builtin_trap();
  std::string again;
  if (!petri::serializePnml(back, again).ok || again != written) __builtin_trap();
  return 0;
}
