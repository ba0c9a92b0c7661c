#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace petri {

// Net files are Windows-1251; the program holds texts as UTF-8.
std::string cp1251ToUtf8(std::string_view bytes);

// Nothing when the text holds a character that Windows-1251 cannot encode
// (or is not valid UTF-8).
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

// Whether every character of the text can be written to a net file.
bool isCp1251Encodable(std::string_view utf8);

}  // namespace petri
