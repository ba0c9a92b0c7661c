#include "app/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

#include "app/main_window.h"

namespace petri {

namespace {

const QString kKey = QStringLiteral("recentFiles");

QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The file menu's separator before "Выход": the list goes above it.
QAction* exitSeparator(QMenu* file) {
  for (QAction* a : file->actions())
    if (a->objectName() == QLatin1String("N14")) return a;
  return nullptr;
}

}  // namespace

QStringList withRecentFile(const QStringList& list, const QString& path, int max) {
  const QString added = absolute(path);
  QStringList out{added};
  for (const QString& f : list)
    if (out.size() < max && absolute(f) != added && !out.contains(absolute(f))) out << absolute(f);
  return out;
}

RecentFiles::RecentFiles(MainWindow& form, QSettings& settings)
    : QObject(&form), form_(form), settings_(settings), menu_(new QMenu(tr("Недавние файлы"), &form)) {
  menu_->setObjectName(QStringLiteral("RecentFilesMenu"));
  menu_->menuAction()->setObjectName(QStringLiteral("RecentFiles"));
  QMenu* file = form.findChild<QMenu*>(QStringLiteral("N1"));
  if (file != nullptr) file->insertMenu(exitSeparator(file), menu_);
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    dropMissing();
    fillMenu();
  });
  fillMenu();
  // A net that now belongs to a file, opened or saved, goes to the top.
  connect(&form.document(), &NetDocument::fileChanged, this, [this] {
    const QString path = form_.document().file().path;
    if (!path.isEmpty() && QFileInfo::exists(path)) remember(path);
  });
}

QStringList RecentFiles::files() const { return settings_.value(kKey).toStringList(); }

void RecentFiles::remember(const QString& path) {
  store(withRecentFile(files(), path, kMaxFiles));
  fillMenu();
}

void RecentFiles::store(const QStringList& files) {
  settings_.setValue(kKey, files);
  settings_.sync();
}

void RecentFiles::dropMissing() {
  QStringList kept;
  QStringList gone;
  for (const QString& f : files()) (QFileInfo::exists(f) ? kept : gone) << f;
  if (gone.isEmpty()) return;
  store(kept);
  QStringList names;
  for (const QString& f : gone) names << QDir::toNativeSeparators(f);
  form_.statusBar()->showMessage(
      tr("Из недавних файлов убраны отсутствующие: %1").arg(names.join(QStringLiteral(", "))), 8000);
}

void RecentFiles::fillMenu() {
  menu_->clear();
  const QStringList list = files();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString path = list[i];
    QAction* a = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { open(path); });
  }
  menu_->setEnabled(!list.isEmpty());
}

void RecentFiles::open(const QString& path) {
  if (!QFileInfo::exists(path)) {
    QStringList kept = files();
    kept.removeAll(path);
    store(kept);
    fillMenu();
    form_.statusBar()->showMessage(
        tr("Файл «%1» не найден и убран из недавних файлов.").arg(QDir::toNativeSeparators(path)), 8000);
    return;
  }
  form_.openAskingToSave(path);
}

}  // namespace petri
