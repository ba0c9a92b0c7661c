<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>petri::AnalysisWindows</name>
    <message>
        <source>Анализ</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Свойства сети…</source>
        <translation>Net properties…</translation>
    </message>
    <message>
        <source>Граф достижимости…</source>
        <translation>Reachability graph…</translation>
    </message>
    <message>
        <source>Инварианты…</source>
        <translation>Invariants…</translation>
    </message>
    <message>
        <source>Построение пространства состояний…</source>
        <translation>Building the state space…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Анализ сети</source>
        <translation>Net analysis</translation>
    </message>
    <message>
        <source>Найдено состояний: %1 (%2 в секунду)</source>
        <translation>States found: %1 (%2 a second)</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>неизвестно</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Инвариантов слишком много, чтобы их перечислить.</source>
        <translation>There are too many invariants to list them.</translation>
    </message>
    <message>
        <source>Нет.</source>
        <translation>None.</translation>
    </message>
    <message>
        <source>P-инварианты</source>
        <translation>P-invariants</translation>
    </message>
    <message>
        <source>T-инварианты</source>
        <translation>T-invariants</translation>
    </message>
    <message>
        <source>Свойства сети</source>
        <translation>Net properties</translation>
    </message>
    <message>
        <source>Свойства</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Учитывать приоритеты (срабатывают только разрешённые переходы высшего приоритета)</source>
        <translation>Take priorities into account (only enabled transitions of the highest priority fire)</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Границы позиций</source>
        <translation>Bounds of places</translation>
    </message>
    <message>
        <source>не ограничена</source>
        <translation>unbounded</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Начальная разметка</source>
        <translation>Initial marking</translation>
    </message>
    <message>
        <source>Граница</source>
        <translation>Bound</translation>
    </message>
    <message>
        <source>Переходы</source>
        <translation>Transitions</translation>
    </message>
    <message>
        <source>Переход</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Мёртвый</source>
        <translation>Dead</translation>
    </message>
    <message>
        <source>Живой</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Граф достижимости</source>
        <translation>Reachability graph</translation>
    </message>
    <message>
        <source>Состояний: %1, дуг: %2.</source>
        <translation>States: %1, arcs: %2.</translation>
    </message>
    <message>
        <source>Пространство состояний построено не до конца (найдено %1 состояний).</source>
        <translation>The state space was not built to the end (%1 states found).</translation>
    </message>
    <message>
        <source>Сеть не ограничена: граф достижимости бесконечен.</source>
        <translation>The net is unbounded: the reachability graph is infinite.</translation>
    </message>
    <message>
        <source>Показать разметку M%1</source>
        <translation>Show marking M%1</translation>
    </message>
    <message>
        <source>Начальное состояние выделено жирной рамкой, тупики — красным.</source>
        <translation>The initial state has a bold frame, deadlocks are red.</translation>
    </message>
    <message>
        <source>Граф слишком велик, чтобы его нарисовать (больше %1 состояний); его можно сохранить.</source>
        <translation>The graph is too large to draw (more than %1 states); it can be saved.</translation>
    </message>
    <message>
        <source>Сохранить %1…</source>
        <translation>Save %1…</translation>
    </message>
    <message>
        <source>Сохранить граф</source>
        <translation>Save the graph</translation>
    </message>
    <message>
        <source>Инварианты</source>
        <translation>Invariants</translation>
    </message>
    <message>
        <source>Сеть покрыта P-инвариантами, поэтому структурно ограничена.</source>
        <translation>The net is covered by P-invariants, so it is structurally bounded.</translation>
    </message>
    <message>
        <source>Сеть не покрыта P-инвариантами.</source>
        <translation>The net is not covered by P-invariants.</translation>
    </message>
    <message>
        <source>Сеть покрыта T-инвариантами.</source>
        <translation>The net is covered by T-invariants.</translation>
    </message>
    <message>
        <source>Сеть не покрыта T-инвариантами.</source>
        <translation>The net is not covered by T-invariants.</translation>
    </message>
    <message>
        <source>Сеть изменилась после анализа. Запустите анализ снова.</source>
        <translation>The net changed after the analysis. Run the analysis again.</translation>
    </message>
    <message>
        <source>В этой разметке больше меток, чем редактор может показать.</source>
        <translation>This marking has more tokens than the editor can show.</translation>
    </message>
    <message>
        <source>Показ последовательности срабатываний…</source>
        <translation>Showing the firing sequence…</translation>
    </message>
    <message>
        <source>Пропустить</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Срабатывает %1 (%2 из %3)</source>
        <translation>Firing %1 (%2 of %3)</translation>
    </message>
    <message>
        <source>Показать последовательность</source>
        <translation>Show the sequence</translation>
    </message>
</context>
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
    <name>petri::LabelDialog</name>
    <message>
        <source>Введите текст комментария:</source>
        <translation>Enter the comment text:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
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
    <name>petri::MainWindow</name>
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
        <source>Имена элементов</source>
        <translation>Element names</translation>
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
        <source>Сети Петри</source>
        <translation>Petri nets</translation>
    </message>
    <message>
        <source>открытие %1</source>
        <translation>opening %1</translation>
    </message>
    <message>
        <source>Чтобы перезагрузить сеть, ее нужно сохранить!</source>
        <translation>Save the net to reload it!</translation>
    </message>
    <message>
        <source>перезагрузка сети</source>
        <translation>reloading the net</translation>
    </message>
    <message>
        <source>Позиция P%1</source>
        <translation>Place P%1</translation>
    </message>
    <message>
        <source>Переход t%1</source>
        <translation>Transition t%1</translation>
    </message>
</context>
<context>
    <name>petri::MatrixEditor</name>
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
    <name>petri::NetDocument</name>
    <message>
        <source>шаг %1</source>
        <translation>step %1</translation>
    </message>
    <message>
        <source>выполнение по таймеру, шагов: %1</source>
        <translation>timed run, steps: %1</translation>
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
    <name>petri::NetPicture</name>
    <message>
        <source>Масштаб рисунка «%1» должен быть больше 0 и не больше 800 %.</source>
        <translation>The scale of the picture “%1” must be above 0 and at most 800 %.</translation>
    </message>
    <message>
        <source>Рисунок «%1» должен быть файлом .png, .svg или .pdf.</source>
        <translation>The picture “%1” must be a .png, .svg or .pdf file.</translation>
    </message>
    <message>
        <source>Не удалось нарисовать рисунок «%1».</source>
        <translation>Could not draw the picture “%1”.</translation>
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
    <name>petri::PlaceDialog</name>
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
    <name>petri::Selection</name>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выделить всё</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Снять выделение</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>перемещение %1</source>
        <translation>moving %1</translation>
    </message>
    <message>
        <source>удаление %1</source>
        <translation>deleting %1</translation>
    </message>
    <message>
        <source>вырезание %1</source>
        <translation>cutting %1</translation>
    </message>
    <message>
        <source>Вставить нельзя: %1</source>
        <translation>Cannot paste: %1</translation>
    </message>
    <message>
        <source>вставка %1</source>
        <translation>pasting %1</translation>
    </message>
    <message>
        <source>надпись</source>
        <translation>label</translation>
    </message>
</context>
<context>
    <name>petri::TForm1</name>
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
        <source>&amp;Анализ</source>
        <translation>&amp;Analysis</translation>
    </message>
</context>
<context>
    <name>petri::TimerDialog</name>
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
    <name>petri::TransitionDialog</name>
    <message>
        <source>Приоритет выполнения:</source>
        <translation>Firing priority:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Задержка </source>
        <translation>Delay </translation>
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
    <name>petri::Watch</name>
    <message>
        <source>Подсветить разрешённые переходы</source>
        <translation>Highlight enabled transitions</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Фишки в позициях</source>
        <translation>Tokens in places</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Фишки</source>
        <translation>Tokens</translation>
    </message>
    <message>
        <source>Срабатывания переходов</source>
        <translation>Transition firings</translation>
    </message>
    <message>
        <source>Срабатывания</source>
        <translation>Firings</translation>
    </message>
    <message>
        <source>Ряды в CSV…</source>
        <translation>Series to CSV…</translation>
    </message>
    <message>
        <source>График в PNG…</source>
        <translation>Chart to PNG…</translation>
    </message>
    <message>
        <source>График в SVG…</source>
        <translation>Chart to SVG…</translation>
    </message>
    <message>
        <source>Начало, время %1</source>
        <translation>Start, time %1</translation>
    </message>
    <message>
        <source>Шаг %1, время %2: </source>
        <translation>Step %1, time %2: </translation>
    </message>
    <message>
        <source>ничего не сработало</source>
        <translation>nothing fired</translation>
    </message>
    <message>
        <source>сработал </source>
        <translation>fired </translation>
    </message>
    <message>
        <source>сработали </source>
        <translation>fired </translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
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