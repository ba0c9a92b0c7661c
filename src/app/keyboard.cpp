#include "app/keyboard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/tform1.h"

namespace petri {

namespace {

// The desktop's keys for a standard command; Qt knows none for some of them
// on some desktops (Save as, Quit), and then the common one serves.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& common) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty()) keys << common;
  return keys;
}

// "Вид" and "Выполнить" share their first letter.
const struct {
  const char* title;
  const char* withMnemonic;
} kMenuTitles[] = {
    {"Файл", "&Файл"}, {"Правка", "&Правка"}, {"Вид", "&Вид"}, {"Рисунок", "&Рисунок"}, {"Выполнить", "Выполни&ть"},
};

}  // namespace

void AddKeyboard(TForm1& form) {
  form.N2->setShortcuts(StandardKeys(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)));
  form.N5->setShortcuts(StandardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
  form.N4->setShortcuts(StandardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
  form.N3->setShortcuts(StandardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
  form.N6->setShortcuts(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
  form.N12->setShortcut(kStepKey);

  // One key for Start and Stop: it sits on the command it would carry out,
  // so that the menu shows it there.
  QAction* start = form.N11;
  QAction* stop = form.N13;
  const auto place = [start, stop](bool running) {
    start->setShortcut(running ? QKeySequence() : kStartStopKey);
    stop->setShortcut(running ? kStartStopKey : QKeySequence());
  };
  place(form.ToolButton7->isChecked());
  QObject::connect(form.ToolButton7, &QAction::toggled, start, place);

  for (QAction* menu : form.menuBar()->actions())
    for (const auto& t : kMenuTitles)
      if (menu->text() == QString::fromUtf8(t.title)) menu->setText(QString::fromUtf8(t.withMnemonic));
}

}  // namespace petri
