#pragma once

#include <QString>
#include <string>

#include "model/text.h"

namespace petri {

// The editor and the model name their edits and report their limits in
// Russian phrases around an element's name ("перемещение P3", "удаление
// надписи «Вход»"); these give them in the language shown, the element's
// name and a label's own text kept as they are. A phrase not known here
// stays as it came.
QString shownEditName(const std::string& text);
QString shownEditorMessage(const std::string& text);

// A text of the headless libraries in the language shown: each template
// from the catalogue (context petri::Texts), its arguments worded the same
// way, names and numbers as they are. In Russian, exactly Text::str().
QString shownText(const Text& text);

}  // namespace petri
