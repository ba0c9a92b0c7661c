#pragma once

#include <string>
#include <string_view>

#include "files/net_file.h"

namespace petri::pnml {

// The document as UTF-8, from UTF-8 (with or without a byte order mark),
// UTF-16 (by its mark or by the layout of "<?") or the 8-bit code page its
// XML declaration names (ISO-8859-1, Windows-1251, ASCII). Converting here
// rather than in the XML parser keeps error offsets in one buffer, so a
// message can give line and column.
FileResult documentToUtf8(std::string_view bytes, std::string& utf8);

}  // namespace petri::pnml
