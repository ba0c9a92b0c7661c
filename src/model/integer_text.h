#pragma once

#include <string>
#include <string_view>

namespace petri {

// A decimal integer as every number box and file field of the program reads
// it: blanks and one plus sign may lead, the rest must be digits (with a
// minus) that fit 32 bits.
bool toInt(std::string_view text, int& value);

// "'%s' is not a valid integer value", for a UTF-8 text.
std::string notAnIntegerMessage(std::string_view utf8);

}  // namespace petri
