#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include "gui/gui_fixture.h"
#include "support/net_builder.h"

namespace petri {
namespace {

using test::GuiTest;

QString TimeShown(TForm1& f) { return f.Label1->text(); }

QPoint CanvasOrigin(TForm1& f) { return f.Image1->mapTo(&f, QPoint(0, 0)); }

TEST_F(GuiTest, StartsWithCaptionEmptyNetAndTimeZero) {
  EXPECT_EQ(Caption(), QStringLiteral("СЕТИ ПЕТРИ"));
  EXPECT_EQ(TimeShown(form()), QStringLiteral("0"));
  EXPECT_EQ(form().Store().placeCount, 0);
  EXPECT_EQ(form().Image1->size(), QSize(1200, 700));
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_EQ(form().Timer1->interval(), 500);
  EXPECT_FALSE(form().windowIcon().isNull());
  EXPECT_EQ(form().Picture().Image().pixelColor(600, 350), QColor(Qt::white));
}

TEST_F(GuiTest, DialogsAreCreatedHiddenInTheProgramsOrder) {
  QStringList names;
  for (QDialog* d : form().findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
    names << d->objectName();
    EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
  }
  EXPECT_EQ(names, QStringList({"TimerOptions", "PositionOptions", "PerehodOptions", "PetriEdit", "TextOptions"}));
}

struct MenuItem {
  const char* name;
  const char* caption;
  bool image;
  const char* hint;
};

TEST_F(GuiTest, MenusHoldEveryItemWithCaptionImageAndHint) {
  const std::vector<std::pair<QString, std::vector<MenuItem>>> menus = {
      {"&Файл",
       {{"N2", "Новый", true, ""},
        {"N5", "Открыть", true, ""},
        {"N4", "Сохранить", true, ""},
        {"N3", "Сохранить как", true, ""},
        {"PictureSeparator", "", false, ""},
        {"ExportPicture", "Экспорт рисунка…", false, ""},
        {"PrintNet", "Печать…", false, ""},
        {"RecentFiles", "Недавние файлы", false, ""},
        {"N14", "", false, ""},
        {"N6", "Выход", false, ""}}},
      {"&Правка", {{"UndoItem", "Отменить", false, ""}, {"RedoItem", "Повторить", false, ""}}},
      {"&Вид",
       {{"N8", "Панель инструментов", false, ""},
        {"N18", "Панель запуска", false, ""},
        {"N20", "Надписи", false, ""},
        {"ElementNamesItem", "Имена элементов", false, ""},
        {"ZoomMenu", "Масштаб", false, ""},
        {"LanguageMenu", "Язык", false, ""}}},
      {"&Рисунок", {{"N17", "Очистить", false, ""}}},
      {"Выполни&ть",
       {{"N11", "Запуск", true, "Запуск сети"},
        {"N12", "Шаг за шагом", true, "Выполнить сеть по шагам"},
        {"N15", "", false, ""},
        {"N13", "Остановить", true, "Остановить выполнение сети"},
        {"N23", "", false, ""},
        {"N24", "Перезагрузить сеть", true, ""},
        {"N9", "", false, ""},
        {"N22", "Табличный редактор сети", true, ""},
        {"N21", "", false, ""},
        {"N19", "Установка таймера", true, "Установить таймер"}}},
      {"&Анализ",
       {{"AnalysisProperties", "Свойства сети…", false, ""},
        {"AnalysisGraph", "Граф достижимости…", false, ""},
        {"AnalysisInvariants", "Инварианты…", false, ""}}},
  };
  const QList<QAction*> top = form().menuBar()->actions();
  ASSERT_EQ(top.size(), static_cast<int>(menus.size()));
  for (size_t m = 0; m < menus.size(); ++m) {
    EXPECT_EQ(top[m]->text(), menus[m].first);
    const QList<QAction*> items = top[m]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<int>(menus[m].second.size())) << menus[m].first.toStdString();
    for (qsizetype i = 0; i < items.size(); ++i) {
      const MenuItem& e = menus[m].second[static_cast<size_t>(i)];
      EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(e.name));
      EXPECT_EQ(items[i]->isSeparator(), QString::fromUtf8(e.caption).isEmpty()) << e.name;
      if (items[i]->isSeparator()) continue;
      EXPECT_EQ(items[i]->text(), QString::fromUtf8(e.caption));
      EXPECT_EQ(!items[i]->icon().isNull(), e.image) << e.name;
      if (*e.hint) {
        EXPECT_EQ(items[i]->toolTip(), QString::fromUtf8(e.hint));
      }
    }
  }
  for (QAction* a : {form().N8, form().N18, form().N20}) {
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isChecked());
  }
}

TEST_F(GuiTest, ToolBarsHoldTheirButtonsWithHints) {
  const std::vector<std::pair<QAction*, QString>> tools = {
      {form().ToolButton1, "Нарисовать позицию"}, {form().ToolButton2, "Нарисовать переход"},
      {form().ToolButton3, "Нарисовать дугу"},    {form().ToolButton4, "Перемещение элемента"},
      {form().ToolButton5, "удаление"},           {form().ToolButton19, "Текстовые метки"},
  };
  for (const auto& [a, hint] : tools) {
    EXPECT_EQ(a->toolTip(), hint);
    EXPECT_TRUE(a->isCheckable());
    EXPECT_FALSE(a->icon().isNull());
  }
  EXPECT_EQ(form().ToolBar1->width(), 56);
  EXPECT_EQ(form().ToolBar2->height(), 24);
  EXPECT_EQ(form().ToolButton6->toolTip(), QStringLiteral("Выполнить сеть по шагам"));
  EXPECT_EQ(form().ToolButton7->toolTip(), QStringLiteral("Запуск сети"));
  EXPECT_TRUE(form().ToolButton7->isCheckable());
  EXPECT_EQ(form().ToolButton9->toolTip(), QStringLiteral("Остановить выполнение сети"));
  EXPECT_EQ(form().ToolButton8->toolTip(), QStringLiteral("Перезагрузить сеть"));
  EXPECT_EQ(form().ToolButton17->toolTip(), QStringLiteral("Табличный редактор сети"));
  EXPECT_EQ(form().ToolButton11->toolTip(), QStringLiteral("Установить таймер"));
  EXPECT_EQ(form().Panel1->toolTip(), QStringLiteral("Время выполнения сети"));
  EXPECT_EQ(form().Panel1->size(), QSize(115, 22));
  const auto* caption = form().Panel1->findChild<QLabel*>(QStringLiteral("Panel1Caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("        Время:"));
  EXPECT_EQ(form().Label1->pos(), QPoint(80, 1));
}

// The fifth digit of the step count was cut off by the fixed panel.
TEST_F(GuiTest, TimePanelGrowsWithTheStepCount) {
  for (const int count : {7, 12345, 123456789}) {
    form().Document().setStepCount(count - 1);
    test::AddPlace(form().Store(), 100, 100, 1);  // something to fire
    test::AddTransition(form().Store(), 200, 100);
    form().Store().addInputArc(form().Store().placeCount, form().Store().transitionCount, 1);
    form().Store().addOutputArc(form().Store().placeCount, form().Store().transitionCount, 1);
    form().N12Click();
    ASSERT_EQ(TimeShown(form()), QString::number(count));
    const QFontMetrics m(form().Label1->font());
    EXPECT_LE(form().Label1->x() + m.horizontalAdvance(TimeShown(form())), form().Panel1->width()) << count;
    EXPECT_GE(form().Label1->width(), m.horizontalAdvance(TimeShown(form()))) << count;
    EXPECT_GE(form().Panel1->width(), 115);
  }
}

TEST_F(GuiTest, ToolGroupHoldsAtMostOneDownAndAllMayBeUp) {
  form().ToolButton1->trigger();
  EXPECT_EQ(form().Editor().S.ToolMode, 1);
  form().ToolButton5->trigger();
  EXPECT_FALSE(form().ToolButton1->isChecked());
  EXPECT_TRUE(form().ToolButton5->isChecked());
  EXPECT_EQ(form().Editor().S.ToolMode, 5);
  EXPECT_EQ(form().Image1->cursor().shape(), Qt::PointingHandCursor);
  form().ToolButton5->trigger();  // clicking the one that is down releases it
  EXPECT_FALSE(form().ToolButton5->isChecked());
  EXPECT_EQ(form().Editor().S.ToolMode, 0);
  EXPECT_EQ(form().Image1->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GuiTest, ClearStopsRunReleasesToolAndResetsCounters) {
  test::AddPlace(form().Store(), 100, 100, 1);
  test::AddTransition(form().Store(), 200, 100);
  form().Document().setStepCount(7);
  form().ToolButton7Click();
  form().ToolButton5->trigger();
  const QString caption = Caption();
  form().N17Click();
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_FALSE(form().ToolButton7->isChecked());
  EXPECT_FALSE(form().ToolButton5->isChecked());
  EXPECT_EQ(form().Editor().S.ToolMode, 0);
  EXPECT_EQ(form().Image1->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(form().Store().placeCount, 0);
  EXPECT_EQ(form().Store().transitionCount, 0);
  EXPECT_EQ(form().Store().FirstPlace, form().Store().EndPlace);
  EXPECT_EQ(form().Document().stepCount(), 0);
  EXPECT_EQ(TimeShown(form()), QStringLiteral("0"));
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(form().Picture().Image().pixelColor(100, 100), QColor(Qt::white));
  // Numbering starts again from 1.
  EXPECT_EQ(test::AddPlace(form().Store(), 10, 10)->number, 1);
}

TEST_F(GuiTest, StopWithoutRunChangesNothing) {
  form().ToolButton9Click();
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_FALSE(form().ToolButton7->isChecked());
}

TEST_F(GuiTest, ViewTogglesMoveCanvasToTheEdgesAndBack) {
  const QPoint start = CanvasOrigin(form());
  const int menuBottom = form().menuBar()->geometry().bottom() + 1;
  EXPECT_EQ(start.x(), form().ToolBar1->geometry().right() + 1);
  EXPECT_EQ(start.y(), form().ToolBar2->geometry().bottom() + 1);
  form().N8->trigger();
  form().N18->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(form().N8->isChecked());
  EXPECT_FALSE(form().N18->isChecked());
  EXPECT_FALSE(form().ToolBar1->isVisible());
  EXPECT_FALSE(form().ToolBar2->isVisible());
  EXPECT_EQ(CanvasOrigin(form()), QPoint(0, menuBottom));
  form().N8->trigger();
  form().N18->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(form().N8->isChecked());
  EXPECT_EQ(CanvasOrigin(form()), start);
  // With the top bar hidden alone, the left bar moves up under the menu.
  form().N18->trigger();
  QApplication::processEvents();
  EXPECT_EQ(form().ToolBar1->geometry().top(), menuBottom);
  EXPECT_EQ(CanvasOrigin(form()), QPoint(start.x(), menuBottom));
}

TEST_F(GuiTest, NamesToggleRedrawsAtOnce) {
  test::AddPlace(form().Store(), 100, 100);
  form().Renderer().draw(form().Store());
  const auto nameArea = [this] {
    const QImage& img = form().Picture().Image();
    int dark = 0;
    for (int y = 121; y < 134; ++y)
      for (int x = 70; x < 84; ++x)
        if (qGray(img.pixel(x, y)) < 128) ++dark;
    return dark;
  };
  EXPECT_GT(nameArea(), 0);
  form().N20->trigger();
  EXPECT_FALSE(form().N20->isChecked());
  EXPECT_EQ(nameArea(), 0);
  EXPECT_EQ(form().Picture().Image().pixelColor(100, 80), QColor(0, 0, 0));  // the place is still drawn
  form().N20->trigger();
  EXPECT_GT(nameArea(), 0);
}

TEST_F(GuiTest, ActivationWorkIsDoneOnlyOnce) {
  test::AddPlace(form().Store(), 100, 100);
  form().hide();
  form().show();
  QApplication::processEvents();
  EXPECT_EQ(countNet(form().Store()).Places, 1);
}

TEST_F(GuiTest, StepRaisesTimeOnlyWhenSomethingWasPermitted) {
  test::AddPlace(form().Store(), 100, 100, 1);
  test::AddTransition(form().Store(), 200, 100);
  form().N12Click();  // no input arc: nothing permitted
  EXPECT_EQ(TimeShown(form()), QStringLiteral("0"));
  EXPECT_FALSE(form().Modified());
  form().Store().addInputArc(1, 1, 1);
  form().ToolButton6->trigger();
  EXPECT_EQ(TimeShown(form()), QStringLiteral("1"));
  EXPECT_EQ(form().Document().stepCount(), 1);
  form().N12Click();  // the token is gone
  EXPECT_EQ(TimeShown(form()), QStringLiteral("1"));
}

TEST_F(GuiTest, ExitClosesTheWindow) {
  form().N6Click();
  EXPECT_FALSE(form().isVisible());
}

}  // namespace
}  // namespace petri
