#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QSettings;

namespace petri {

class MainWindow;

// The list with `path` put first: newest first, each file once (by its
// absolute path), at most `max` long.
QStringList withRecentFile(const QStringList& list, const QString& path, int max);

// File → "Недавние файлы": the last eight net files opened or saved, newest
// first, kept in the settings from one run to the next. Files that no longer
// exist are dropped from the list when the menu opens, with a note in the
// status bar.
class RecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxFiles = 8;

  // The settings belong to the caller and outlive this object.
  RecentFiles(MainWindow& form, QSettings& settings);

  QMenu* menu() const { return menu_; }
  QStringList files() const;
  void remember(const QString& path);

 private:
  void store(const QStringList& files);
  void dropMissing();
  void fillMenu();
  void open(const QString& path);

  MainWindow& form_;
  QSettings& settings_;
  QMenu* menu_;
};

}  // namespace petri
