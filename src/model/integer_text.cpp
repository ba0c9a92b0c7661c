#include "model/integer_text.h"

#include <charconv>
#include <cstdint>

namespace petri {

bool toInt(std::string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  if (begin == end) return false;
  // from_chars takes a leading minus but no plus; a second sign fails.
  if (i > 0 && text[i - 1] == '+' && *begin == '-') return false;
  std::int32_t v = 0;
  const auto r = std::from_chars(begin, end, v, 10);
  if (r.ec != std::errc() || r.ptr != end) return false;
  value = v;
  return true;
}

std::string notAnIntegerMessage(std::string_view utf8) {
  return "'" + std::string(utf8) + "' is not a valid integer value";
}

}  // namespace petri
