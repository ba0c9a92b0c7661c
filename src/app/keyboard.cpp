#include "app/keyboard.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/main_window.h"

namespace petri {

namespace {

// The desktop's keys for a standard command; Qt knows none for some of them
// on some desktops (Save as, Quit), and then the common one serves.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence& common) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty()) keys << common;
  return keys;
}

// The menus by their names, with their mnemonics: "Вид" and "Выполнить"
// share their first letter. The titles go through the translation like the
// program's other texts.
const struct {
  const char* menu;
  const char* title;
} kMenuTitles[] = {
    {"N1", QT_TRANSLATE_NOOP("petri::TForm1", "&Файл")},
    {"EditMenu", QT_TRANSLATE_NOOP("petri::TForm1", "&Правка")},
    {"N7", QT_TRANSLATE_NOOP("petri::TForm1", "&Вид")},
    {"N16", QT_TRANSLATE_NOOP("petri::TForm1", "&Рисунок")},
    {"N10", QT_TRANSLATE_NOOP("petri::TForm1", "Выполни&ть")},
    {"AnalysisMenu", QT_TRANSLATE_NOOP("petri::TForm1", "&Анализ")},
};

}  // namespace

void addKeyboard(MainWindow& form) {
  form.newItem->setShortcuts(standardKeys(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)));
  form.openItem->setShortcuts(standardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
  form.saveItem->setShortcuts(standardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
  form.saveAsItem->setShortcuts(standardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
  form.exitItem->setShortcuts(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
  form.stepItem->setShortcut(kStepKey);

  // One key for Start and Stop: it sits on the command it would carry out,
  // so that the menu shows it there.
  QAction* start = form.startItem;
  QAction* stop = form.stopItem;
  const auto place = [start, stop](bool running) {
    start->setShortcut(running ? QKeySequence() : kStartStopKey);
    stop->setShortcut(running ? kStartStopKey : QKeySequence());
  };
  place(form.startButton->isChecked());
  QObject::connect(form.startButton, &QAction::toggled, start, place);

  for (const auto& t : kMenuTitles)
    if (auto* menu = form.menuBar()->findChild<QMenu*>(QString::fromLatin1(t.menu)); menu != nullptr)
      menu->setTitle(QCoreApplication::translate("petri::TForm1", t.title));
}

}  // namespace petri
