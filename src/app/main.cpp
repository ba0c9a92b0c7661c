#include <QApplication>
#include <QStringList>

#include "app/app_windows.h"
#include "files/net_file.h"

int main(int argc, char** argv) {
  petri::ignoreFileSizeSignal();
  QApplication app(argc, argv);
  petri::AppWindows windows = petri::CreateAppWindows();
  windows.Form1->show();
  // A net file named on the command line opens as Open would open it.
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) windows.Form1->OpenFile(args.at(1));
  return QApplication::exec();
}
