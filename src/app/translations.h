#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace petri {

// Qt's own texts (the buttons of message boxes, the file dialogs and their
// questions) in the given language, from Qt's installed translations, and
// sizes, dates and file types written as in that language. The translator
// belongs to the application; nothing when Qt has none for the language, as
// for English, its own.
QTranslator* installQtTranslations(QCoreApplication& app, const QString& language);

}  // namespace petri
