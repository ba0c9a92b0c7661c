#pragma once

#include <QString>

#include "model/text.h"

namespace petri {

// A text of the headless libraries in the language shown: each template
// from the catalogue (context petri::Texts), its arguments worded the same
// way, names and numbers as they are. In Russian, exactly Text::str().
QString shownText(const Text& text);

}  // namespace petri
