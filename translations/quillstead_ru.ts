<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CheckListBox</name>
    <message>
        <source>Empty slot %1</source>
        <translation>Пустая ячейка %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: quillstead [options]
Watches files and folders and reacts when a file appears or goes missing.

Options:
  -h, --help     Show this help and exit.
  -v, --version  Show the version and exit.

Qt&apos;s own options, such as -platform NAME, are accepted; other arguments are ignored.
Settings: $XDG_CONFIG_HOME/Quillstead.ini, by default ~/.config/Quillstead.ini.
A second start for the same settings file brings the running tool&apos;s window forward.
See quillstead(1).
</source>
        <translation>Использование: quillstead [параметры]
Следит за файлами и папками и реагирует, когда файл появляется или пропадает.

Параметры:
  -h, --help     Показать эту справку и выйти.
  -v, --version  Показать версию и выйти.

Собственные параметры Qt, например -platform ИМЯ, принимаются; прочие аргументы не учитываются.
Настройки: $XDG_CONFIG_HOME/Quillstead.ini, без этой переменной ~/.config/Quillstead.ini.
Повторный запуск с тем же файлом настроек выводит окно работающей программы на передний план.
См. quillstead(1).
</translation>
    </message>
    <message>
        <source>a graphical session is needed (no display to show the window on)</source>
        <translation>нужен графический сеанс (нет экрана, на котором можно показать окно)</translation>
    </message>
    <message>
        <source>already running for this settings file, but it did not answer within 5 s</source>
        <translation>уже запущена с этим файлом настроек, но не ответила за 5 с</translation>
    </message>
    <message>
        <source>cannot make the lock for this settings file; running all the same, but a later start will not find this one</source>
        <translation>не удаётся создать блокировку для этого файла настроек; программа работает, но следующий запуск её не найдёт</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>A command line cannot name the file &quot;%1&quot;</source>
        <translation>Файл «%1» нельзя указать в командной строке</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Quillstead</source>
        <extracomment>The tool&apos;s name in the menu and in software centres.</extracomment>
        <translation>Quillstead</translation>
    </message>
    <message>
        <source>File Watcher</source>
        <extracomment>What kind of program it is, under its name in the menu.</extracomment>
        <translation>Наблюдение за файлами</translation>
    </message>
    <message>
        <source>Watch files and folders and react when a file appears or goes missing</source>
        <extracomment>The menu entry&apos;s tooltip and the software centre&apos;s one line.</extracomment>
        <translation>Следить за файлами и папками и реагировать, когда файл появляется или пропадает</translation>
    </message>
    <message>
        <source>watch;monitor;file;folder;share;</source>
        <extracomment>Words a menu search finds the tool by, each ended by a semicolon.</extracomment>
        <translation>следить;наблюдение;файл;папка;общая папка;</translation>
    </message>
    <message>
        <source>Quillstead watches files on local disks and network shares. Up to ten events each name a file or a wildcard mask, a check period in minutes and a condition: the file exists, or it is absent.</source>
        <translation>Quillstead следит за файлами на локальных дисках и в общих сетевых папках. Каждое из не более чем десяти событий задаёт имя файла или маску с подстановочными знаками, период проверки в минутах и условие: наличие файла или его отсутствие.</translation>
    </message>
    <message>
        <source>When the condition holds at a check, the event writes lines to a plain-text event log and can play a sound, start a command, beep and list itself in a notification window. The tool sits in the notification area and can start hidden.</source>
        <translation>Когда при проверке условие выполнено, событие пишет строки в текстовый журнал событий и может воспроизвести звук, выполнить команду, подать звуковой сигнал и появиться в списке событий. Программа находится в области уведомлений и может запускаться скрытой.</translation>
    </message>
    <message>
        <source>The main window with three events, two of them armed</source>
        <translation>Главное окно с тремя событиями, два из них включены</translation>
    </message>
</context>
<context>
    <name>EditButton</name>
    <message>
        <source>Select file</source>
        <translation>Выбрать файл</translation>
    </message>
    <message>
        <source>Select file (%1)</source>
        <translation>Выбрать файл (%1)</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Индекс списка вне диапазона (%1)</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>Event editor</source>
        <translation>Редактор события</translation>
    </message>
    <message>
        <source>Event name</source>
        <translation>Название события</translation>
    </message>
    <message>
        <source>Event &amp;name</source>
        <translation>&amp;Событие</translation>
    </message>
    <message>
        <source>A&amp;utostart</source>
        <translation>&amp;Автозапуск</translation>
    </message>
    <message>
        <source>C&amp;ycle</source>
        <translation>&amp;Цикл</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>F&amp;ilename</source>
        <translation>&amp;Имя файла</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>file &amp;existence</source>
        <translation>&amp;наличие</translation>
    </message>
    <message>
        <source>file a&amp;bsence</source>
        <translation>о&amp;тсутствие</translation>
    </message>
    <message>
        <source>Period (m.)</source>
        <translation>Период, мин</translation>
    </message>
    <message>
        <source>Perio&amp;d (m.)</source>
        <translation>&amp;Период, мин</translation>
    </message>
    <message>
        <source>&amp;Message box</source>
        <translation>&amp;Уведомлять</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>Зву&amp;к</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Execu&amp;te</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>Latest check</source>
        <translation>Проверено</translation>
    </message>
    <message>
        <source>Latest check time</source>
        <translation>Время последней проверки</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Запись</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Выбрать файл</translation>
    </message>
    <message>
        <source>Any files/dirs (*)</source>
        <translation>Все файлы и папки (*)</translation>
    </message>
    <message>
        <source>Any files with extensions (*.*)</source>
        <translation>Все файлы с расширением (*.*)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Выбрать</translation>
    </message>
</context>
<context>
    <name>EventLog</name>
    <message>
        <source>Invalid filename</source>
        <translation>Недопустимое имя файла</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Доступ к файлу запрещён</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>Ошибка ввода-вывода %1</translation>
    </message>
</context>
<context>
    <name>FileChecker</name>
    <message>
        <source>event %1 cannot be checked: %2</source>
        <translation>событие %1 не удаётся проверить: %2</translation>
    </message>
    <message>
        <source>cannot read the folder of event %1: %2</source>
        <translation>не удаётся прочитать папку события %1: %2</translation>
    </message>
    <message>
        <source>the event log cannot be written: %1</source>
        <translation>не удаётся записать журнал событий: %1</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Папка %1 не существует.</translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>The sound file "%1" does not exist</source>
        <translation>Звуковой файл «%1» не существует</translation>
    </message>
    <message>
        <source>The sound file "%1" cannot be read</source>
        <translation>Звуковой файл «%1» не читается</translation>
    </message>
    <message>
        <source>No sound is open</source>
        <translation>Звук не открыт</translation>
    </message>
    <message>
        <source>The sound file "%1" cannot be played</source>
        <translation>Звуковой файл «%1» нельзя воспроизвести</translation>
    </message>
</context>
<context>
    <name>MonitorState</name>
    <message>
        <source>%1 of %2 events armed</source>
        <translation>включено событий: %1 из %2</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>Не удаётся записать в %1</translation>
    </message>
</context>
<context>
    <name>SpinEdit</name>
    <message>
        <source>Up</source>
        <translation>Больше</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Меньше</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Homepage:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Dish antenna</source>
        <translation>Спутниковая антенна</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Список событий</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Общие настройки</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>Файл журнала</translation>
    </message>
    <message>
        <source>&amp;Log file</source>
        <translation>&amp;Журнал</translation>
    </message>
    <message>
        <source>Autot&amp;ray</source>
        <translation>Автот&amp;рей</translation>
    </message>
    <message>
        <source>Stop play</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>Event &amp;list</source>
        <translation>&amp;Список событий</translation>
    </message>
    <message>
        <source>Event l&amp;og</source>
        <translation>&amp;Журнал событий</translation>
    </message>
    <message>
        <source>Stop &amp;play</source>
        <translation>&amp;Остановить звук</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>Со&amp;хранить</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Hide</source>
        <translation>Скр&amp;ыть</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Очистить</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Восстановить</translation>
    </message>
    <message>
        <source>Log file not found</source>
        <translation>Файл журнала не найден</translation>
    </message>
    <message>
        <source>The window stays open because the desktop has no notification area to keep Quillstead in.</source>
        <translation>Окно остаётся открытым: на рабочем столе нет области уведомлений, где мог бы находиться Quillstead.</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удаётся открыть файл %1</translation>
    </message>
</context>
<context>
    <name>TfrmMsg</name>
    <message>
        <source>Quillstead event list</source>
        <translation>Quillstead: список событий</translation>
    </message>
    <message>
        <source>Event list commands</source>
        <translation>Команды списка событий</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Сброс</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Notified events</source>
        <translation>Сообщённые события</translation>
    </message>
</context>
<context>
    <name>TfrmViewLog</name>
    <message>
        <source>Quillstead event log</source>
        <translation>Quillstead: журнал событий</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Журнал событий</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Панель инструментов</translation>
    </message>
</context>
</TS>
