#include "app/editor_command_line.h"

#include <QCommandLineParser>

#include "version/version.h"

namespace petri {

EditorCommandLine parseEditorCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Editor and simulator of Petri nets."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language of the interface: ru or en."),
                                QStringLiteral("ru|en"));
  parser.addOption(lang);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A net file to open."), QStringLiteral("[FILE]"));

  EditorCommandLine c;
  if (!parser.parse(arguments)) {
    c.action = EditorCommandLine::Action::Error;
    c.text = parser.errorText();
    c.unknownOptions = parser.unknownOptionNames();
    return c;
  }
  if (parser.isSet(help)) {
    c.action = EditorCommandLine::Action::Help;
    c.text = parser.helpText();
    return c;
  }
  if (parser.isSet(version)) {
    c.action = EditorCommandLine::Action::Version;
    c.text = QStringLiteral("seti-petri %1\n").arg(QLatin1String(kVersion));
    return c;
  }
  if (parser.isSet(lang)) {
    c.language = parser.value(lang);
    if (c.language != QLatin1String("ru") && c.language != QLatin1String("en")) {
      c.action = EditorCommandLine::Action::Error;
      c.text = QStringLiteral("--lang takes ru or en, not '%1'").arg(c.language);
      return c;
    }
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    c.action = EditorCommandLine::Action::Error;
    c.text = QStringLiteral("one net file at most, not %1").arg(files.size());
    return c;
  }
  if (!files.isEmpty()) c.file = files.front();
  return c;
}

}  // namespace petri
