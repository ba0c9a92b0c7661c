#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

#include "app/app_windows.h"
#include "app/language.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("seti-petri"));
  QCoreApplication::setApplicationName(QStringLiteral("seti-petri"));

  QCommandLineParser parser;
  const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Interface language: ru or en."),
                                QStringLiteral("ru|en"));
  parser.addOption(lang);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A net file to open."));
  parser.process(app);

  // The command line overrides the language chosen in the menu, for this
  // run only.
  petri::Language language = petri::savedLanguage();
  if (parser.isSet(lang)) {
    const auto chosen = petri::languageFromCode(parser.value(lang));
    if (!chosen) {
      std::fprintf(stderr, "seti-petri: --lang must be ru or en, not '%s'\n", qPrintable(parser.value(lang)));
      return 2;
    }
    language = *chosen;
  }
  petri::LanguageSwitcher::instance().apply(language);

  petri::AppWindows windows = petri::CreateAppWindows();
  windows.Form1->show();
  // A net file named on the command line opens as Open would open it.
  const QStringList args = parser.positionalArguments();
  if (!args.isEmpty()) windows.Form1->OpenFile(args.constFirst());
  return QApplication::exec();
}
