// The net file reader on arbitrary bytes: it must end, never crash, and leave
// a store that can be freed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/net_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petri::NetStore store;
  const petri::FileResult r = petri::parseNet(std::string_view(reinterpret_cast<const char*>(data), size), store);
  if (!r.ok && r.message().empty()) __builtin_trap();  // every failure says why
  petri::countNet(store);
  return 0;
}
