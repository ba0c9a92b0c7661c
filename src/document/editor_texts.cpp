#include "document/editor_texts.h"

#include <QCoreApplication>
#include <QStringList>

namespace petri {

QString shownText(const Text& text) {
  if (text.isJoined()) {
    QStringList parts;
    for (const Text& part : text.args()) parts << shownText(part);
    return parts.join(QString::fromStdString(text.verbatimText()));
  }
  if (text.source() == nullptr) return QString::fromStdString(text.verbatimText());
  if (text.isCount()) {
    const QString shown =
        QCoreApplication::translate(kTextContext, text.source(), nullptr, static_cast<int>(text.count()));
    // Untranslated, the key is the Russian form for "many": the Russian
    // agreement is the headless one.
    const QString untranslated =
        QString::fromUtf8(text.source()).replace(QStringLiteral("%n"), QString::number(text.count()));
    return shown == untranslated ? QString::fromStdString(text.str()) : shown;
  }
  std::vector<std::string> args;
  args.reserve(text.args().size());
  for (const Text& a : text.args()) args.push_back(shownText(a).toStdString());
  return QString::fromStdString(
      substituteArguments(QCoreApplication::translate(kTextContext, text.source()).toStdString(), args));
}

}  // namespace petri
