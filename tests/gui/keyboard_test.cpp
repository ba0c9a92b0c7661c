// The main window's keys and mnemonics, pressed as a user presses them.
#include "app/keyboard.h"

#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

class Keyboard : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    form().activateWindow();
    QApplication::processEvents();
  }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&form(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
  }
};

TEST_F(Keyboard, StandardKeysOfTheFileCommands) {
  const std::vector<std::pair<QAction*, QKeySequence>> keys = {
      {form().newItem, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {form().openItem, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {form().saveItem, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {form().saveAsItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {form().exitItem, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {form().stepItem, kStepKey},
      {form().startItem, kStartStopKey},
  };
  for (const auto& [action, key] : keys)
    EXPECT_TRUE(action->shortcuts().contains(key)) << action->objectName().toStdString();

  press(Qt::Key_S, Qt::ControlModifier);  // Save of a net without a file asks for a name
  EXPECT_EQ(prompts().SaveAsked, 1);
  press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(prompts().OpenAsked, 1);
}

TEST_F(Keyboard, StepKeyStepsAndOneKeyStartsAndStops) {
  test::buildExampleNet(form().store());
  press(Qt::Key_F8);
  EXPECT_EQ(form().document().stepCount(), 1);

  press(Qt::Key_F9);
  EXPECT_TRUE(form().runTimer->isActive());
  EXPECT_TRUE(form().startItem->shortcut().isEmpty());  // the menu shows the key at Stop now
  EXPECT_EQ(form().stopItem->shortcut(), kStartStopKey);
  press(Qt::Key_F9);
  EXPECT_FALSE(form().runTimer->isActive());
  EXPECT_EQ(form().startItem->shortcut(), kStartStopKey);
  EXPECT_TRUE(form().stopItem->shortcut().isEmpty());
}

TEST_F(Keyboard, MenuMnemonicsAreDistinctAndAltEfOpensTheFileMenu) {
  QSet<QKeySequence> mnemonics;
  for (QAction* menu : form().menuBar()->actions()) {
    const QKeySequence m = QKeySequence::mnemonic(menu->text());
    EXPECT_FALSE(m.isEmpty()) << menu->text().toStdString();
    EXPECT_FALSE(mnemonics.contains(m)) << menu->text().toStdString();
    mnemonics << m;
  }
  QMenu* file = form().menuBar()->actions().front()->menu();
  EXPECT_EQ(QKeySequence::mnemonic(file->menuAction()->text()), QKeySequence(Qt::ALT | QChar(u'Ф').unicode()));
  const auto ef = static_cast<Qt::Key>(QChar(u'Ф').unicode());
  QTest::sendKeyEvent(QTest::Press, &form(), ef, QStringLiteral("Ф"), Qt::AltModifier);
  QTest::sendKeyEvent(QTest::Release, &form(), ef, QStringLiteral("Ф"), Qt::AltModifier);
  EXPECT_TRUE(test::GuiTest::waitFor([file] { return file->isVisible(); }, 1000));
  file->hide();
}

}  // namespace
}  // namespace petri
