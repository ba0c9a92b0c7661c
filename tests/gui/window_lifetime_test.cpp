#include <QDialog>
#include <QPointer>
#include <filesystem>
#include <fstream>

#include "app/app_windows.h"
#include "editor/element_dialogs.h"
#include "files/net_file.h"
#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::ScriptedPrompts;

// The canvas calls back into the window (gestures, focus) until it is gone:
// the document it reaches must outlive it.
TEST(WindowLifetime, TheCanvasGoesBeforeTheDocument) {
  AppWindows w = CreateAppWindows(std::make_unique<ScriptedPrompts>());
  w.Form1->show();
  QPointer<NetDocument> document(&w.Form1->Document());
  bool documentWhenCanvasWent = false;
  QObject::connect(w.Form1->Image1, &QObject::destroyed,
                   [&documentWhenCanvasWent, &document] { documentWhenCanvasWent = !document.isNull(); });
  QPointer<QDialog> dialog(w.PositionOptions);
  bool documentWhenDialogWent = false;
  QObject::connect(dialog, &QObject::destroyed,
                   [&documentWhenDialogWent, &document] { documentWhenDialogWent = !document.isNull(); });
  w.Form1.reset();
  EXPECT_TRUE(documentWhenCanvasWent);
  EXPECT_TRUE(documentWhenDialogWent);
}

// A window made on its own, without the program's set-up, has its dialogs
// at once: a double click on a place finds the place dialog.
TEST(WindowLifetime, DialogsExistAsSoonAsTheWindowDoes) {
  auto prompts = std::make_unique<ScriptedPrompts>();
  ScriptedPrompts& answers = *prompts;
  TForm1 form(std::move(prompts));
  ASSERT_NE(form.PositionOptions(), nullptr);
  QString title;
  answers.OnDialog = [&title](QDialog& d) {
    title = d.windowTitle();
    return false;
  };
  test::AddPlace(form.Store(), 100, 100);
  form.Editor().S.ToolMode = 1;
  form.Editor().S.DoubleClicked = true;
  form.Editor().Image1MouseDown(true, 100, 100);
  EXPECT_EQ(title, QStringLiteral("Позиция P1"));
}

// A net opened before the window is first shown (as the command line does)
// is still there when it appears.
TEST(WindowLifetime, NetOpenedBeforeTheFirstShowingStays) {
  const auto path =
      std::filesystem::temp_directory_path() / ("seti-petri-early-" + std::to_string(::getpid()) + ".txt");
  {
    NetStore s;
    test::BuildExampleNet(s);
    std::string bytes;
    ASSERT_TRUE(serializeNet(s, bytes).ok);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  AppWindows w = CreateAppWindows(std::make_unique<ScriptedPrompts>());
  w.Form1->OpenFile(QString::fromStdString(path.string()));
  w.Form1->show();
  QApplication::processEvents();
  EXPECT_EQ(countNet(w.Form1->Store()).Places, 2);
  EXPECT_EQ(w.Form1->Store().placeCount, 2);
  EXPECT_EQ(w.Form1->CurrentFile(), QString::fromStdString(path.string()));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace petri
