<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>petri::EditorTexts</name>
    <message>
        <source>фишки </source>
        <translation>tokens of </translation>
    </message>
    <message>
        <source>фишка в </source>
        <translation>token in </translation>
    </message>
    <message>
        <source>приоритет и задержка </source>
        <translation>priority and delay of </translation>
    </message>
    <message>
        <source>текст </source>
        <translation>text of </translation>
    </message>
    <message>
        <source>перемещение </source>
        <translation>moving </translation>
    </message>
    <message>
        <source>добавление </source>
        <translation>adding </translation>
    </message>
    <message>
        <source>удаление </source>
        <translation>deleting </translation>
    </message>
    <message>
        <source>вес дуги </source>
        <translation>weight of the arc </translation>
    </message>
    <message>
        <source>дуга </source>
        <translation>arc </translation>
    </message>
    <message>
        <source>надписи «</source>
        <translation>label «</translation>
    </message>
    <message>
        <source>В сети уже %1 позиций: больше файл сети не вмещает.</source>
        <translation>The net already has %1 places: a net file holds no more.</translation>
    </message>
    <message>
        <source>В сети уже %1 переходов: больше файл сети не вмещает.</source>
        <translation>The net already has %1 transitions: a net file holds no more.</translation>
    </message>
</context>
<context>
    <name>petri::LanguageSwitcher</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>petri::NetDocument</name>
    <message>
        <source>шаг %1</source>
        <translation>step %1</translation>
    </message>
    <message>
        <source>выполнение (%1 шагов)</source>
        <translation>run (%1 steps)</translation>
    </message>
</context>
<context>
    <name>petri::NetFileDialog</name>
    <message>
        <source>Сети Петри (*.txt)</source>
        <translation>Petri nets (*.txt)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>petri::PictureCommands</name>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Экспорт рисунка</source>
        <translation>Export picture</translation>
    </message>
    <message>
        <source>Масштаб рисунка, %:</source>
        <translation>Picture scale, %:</translation>
    </message>
    <message>
        <source>Экспорт рисунка…</source>
        <translation>Export picture…</translation>
    </message>
    <message>
        <source>Сохранить рисунок сети в PNG, SVG или PDF</source>
        <translation>Save a picture of the net as PNG, SVG or PDF</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Напечатать сеть на одной странице</source>
        <translation>Print the net on one page</translation>
    </message>
    <message>
        <source>СЕТИ ПЕТРИ</source>
        <translation>PETRI NETS</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>petri::RecentFiles</name>
    <message>
        <source>Недавние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Из недавних файлов убраны отсутствующие: %1</source>
        <translation>Missing files dropped from the recent files: %1</translation>
    </message>
    <message>
        <source>Файл «%1» не найден и убран из недавних файлов.</source>
        <translation>File “%1” not found and dropped from the recent files.</translation>
    </message>
</context>
<context>
    <name>petri::TForm1</name>
    <message>
        <source>СЕТИ ПЕТРИ</source>
        <translation>PETRI NETS</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить как</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Панель запуска</source>
        <translation>Run toolbar</translation>
    </message>
    <message>
        <source>Надписи</source>
        <translation>Names</translation>
    </message>
    <message>
        <source>Рисунок</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Запуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Запуск сети</source>
        <translation>Start the net</translation>
    </message>
    <message>
        <source>Шаг за шагом</source>
        <translation>Step by step</translation>
    </message>
    <message>
        <source>Выполнить сеть по шагам</source>
        <translation>Run the net step by step</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить выполнение сети</source>
        <translation>Stop running the net</translation>
    </message>
    <message>
        <source>Перезагрузить сеть</source>
        <translation>Reload the net</translation>
    </message>
    <message>
        <source>Табличный редактор сети</source>
        <translation>Table editor of the net</translation>
    </message>
    <message>
        <source>Установка таймера</source>
        <translation>Timer setting</translation>
    </message>
    <message>
        <source>Установить таймер</source>
        <translation>Set the timer</translation>
    </message>
    <message>
        <source>Время выполнения сети</source>
        <translation>Run time of the net</translation>
    </message>
    <message>
        <source>        Время:</source>
        <translation>        Time:</translation>
    </message>
    <message>
        <source>Нарисовать позицию</source>
        <translation>Draw a place</translation>
    </message>
    <message>
        <source>Нарисовать переход</source>
        <translation>Draw a transition</translation>
    </message>
    <message>
        <source>Нарисовать дугу</source>
        <translation>Draw an arc</translation>
    </message>
    <message>
        <source>Перемещение элемента</source>
        <translation>Move an element</translation>
    </message>
    <message>
        <source>удаление</source>
        <translation>deletion</translation>
    </message>
    <message>
        <source>Текстовые метки</source>
        <translation>Text labels</translation>
    </message>
    <message>
        <source>Сети Петри</source>
        <translation>Petri nets</translation>
    </message>
    <message>
        <source>Файл «%1» не найден.</source>
        <translation>File “%1” not found.</translation>
    </message>
    <message>
        <source>Чтобы перезагрузить сеть, ее нужно сохранить!</source>
        <translation>Save the net to reload it!</translation>
    </message>
    <message>
        <source>Позиция P%1</source>
        <translation>Place P%1</translation>
    </message>
    <message>
        <source>Переход t%1</source>
        <translation>Transition t%1</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>очистка</source>
        <translation>clearing</translation>
    </message>
    <message>
        <source>табличный редактор</source>
        <translation>table editor</translation>
    </message>
    <message>
        <source>новая сеть</source>
        <translation>new net</translation>
    </message>
    <message>
        <source>открытие %1</source>
        <translation>opening %1</translation>
    </message>
    <message>
        <source>перезагрузка сети</source>
        <translation>reloading the net</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Рисунок</source>
        <translation>&amp;Picture</translation>
    </message>
    <message>
        <source>Выполни&amp;ть</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>Имена элементов</source>
        <translation>Element names</translation>
    </message>
</context>
<context>
    <name>petri::TPerehodOptions</name>
    <message>
        <source>Приоритет выполнения:</source>
        <translation>Firing priority:</translation>
    </message>
    <message>
        <source>Задержка </source>
        <translation>Delay </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>petri::TPetriEdit</name>
    <message>
        <source>Табличный редктор</source>
        <translation>Table editor</translation>
    </message>
    <message>
        <source>D+ (матрица входов)</source>
        <translation>D+ (input matrix)</translation>
    </message>
    <message>
        <source>D- (матрица выходов)</source>
        <translation>D- (output matrix)</translation>
    </message>
    <message>
        <source>Начальная маркировка</source>
        <translation>Initial marking</translation>
    </message>
    <message>
        <source>Задержки переходов</source>
        <translation>Transition delays</translation>
    </message>
    <message>
        <source>Приоритеты переходов</source>
        <translation>Transition priorities</translation>
    </message>
    <message>
        <source>Количество фишек в i-й позиции</source>
        <translation>Tokens in place i</translation>
    </message>
    <message>
        <source>Задержка срабатывания j-го перехода</source>
        <translation>Firing delay of transition j</translation>
    </message>
    <message>
        <source>Приоритет срабатывания j-го перехода</source>
        <translation>Firing priority of transition j</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> переходы*входные позиции</source>
        <translation> transitions*input places</translation>
    </message>
    <message>
        <source> переходы*выходные позиции</source>
        <translation> transitions*output places</translation>
    </message>
</context>
<context>
    <name>petri::TPositionOptions</name>
    <message>
        <source>Количество фишек</source>
        <translation>Number of tokens</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>petri::TTextOptions</name>
    <message>
        <source>Введите текст комментария:</source>
        <translation>Enter the comment text:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>petri::TTimerOptions</name>
    <message>
        <source>Установка таймера</source>
        <translation>Timer setting</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
</context>
<context>
    <name>petri::UserPrompts</name>
    <message>
        <source>СЕТИ ПЕТРИ</source>
        <translation>PETRI NETS</translation>
    </message>
    <message>
        <source>Сохранить изменения?</source>
        <translation>Save the changes?</translation>
    </message>
</context>
<context>
    <name>petri::ZoomController</name>
    <message>
        <source>Масштаб</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Увеличить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Уменьшить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Показать всё</source>
        <translation>Show all</translation>
    </message>
</context>
</TS>