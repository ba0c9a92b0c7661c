#include "document/editor_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace petri {

namespace {

constexpr const char* kContext = "petri::EditorTexts";

// The leading phrases of the edit names, each with its space.
constexpr std::array kActions = {
    QT_TRANSLATE_NOOP("petri::EditorTexts", "фишки "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "фишка в "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "приоритет и задержка "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "текст "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "перемещение "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "добавление "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "удаление "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "вес дуги "),
    QT_TRANSLATE_NOOP("petri::EditorTexts", "дуга "),
};
// How a label is named after the phrase; its text follows in quotes.
constexpr const char* kLabel = QT_TRANSLATE_NOOP("petri::EditorTexts", "надписи «");

QString translated(const char* source) { return QCoreApplication::translate(kContext, source); }

}  // namespace

QString shownEditName(const std::string& text) {
  const QString whole = QString::fromStdString(text);
  for (const char* action : kActions) {
    const QString phrase = QString::fromUtf8(action);
    if (!whole.startsWith(phrase)) continue;
    QString rest = whole.mid(phrase.size());
    const QString label = QString::fromUtf8(kLabel);
    if (rest.startsWith(label)) rest = translated(kLabel) + rest.mid(label.size());
    return translated(action) + rest;
  }
  return whole;
}

QString shownEditorMessage(const std::string& text) {
  static const QRegularExpression kFull(
      QStringLiteral("^В сети уже (\\d+) (позиций|переходов): больше файл сети не вмещает\\.$"));
  const QString whole = QString::fromStdString(text);
  const QRegularExpressionMatch m = kFull.match(whole);
  if (!m.hasMatch()) return whole;
  return m.captured(2) == QStringLiteral("позиций")
             ? QCoreApplication::translate("petri::EditorTexts", "В сети уже %1 позиций: больше файл сети не вмещает.")
                   .arg(m.captured(1))
             : QCoreApplication::translate("petri::EditorTexts",
                                           "В сети уже %1 переходов: больше файл сети не вмещает.")
                   .arg(m.captured(1));
}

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
