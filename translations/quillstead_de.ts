<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CheckListBox</name>
    <message>
        <source>Empty slot %1</source>
        <translation>Leerer Platz %1</translation>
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
        <translation>Aufruf: quillstead [Optionen]
Überwacht Dateien und Ordner und reagiert, wenn eine Datei erscheint oder fehlt.

Optionen:
  -h, --help     Diese Hilfe zeigen und beenden.
  -v, --version  Die Version zeigen und beenden.

Die eigenen Optionen von Qt wie -platform NAME werden angenommen, andere Argumente übergangen.
Einstellungen: $XDG_CONFIG_HOME/Quillstead.ini, ohne diese Variable ~/.config/Quillstead.ini.
Ein zweiter Start für dieselbe Einstellungsdatei holt das Fenster des laufenden Programms nach vorn.
Siehe quillstead(1).
</translation>
    </message>
    <message>
        <source>a graphical session is needed (no display to show the window on)</source>
        <translation>eine grafische Sitzung wird gebraucht (keine Anzeige, auf der das Fenster erscheinen kann)</translation>
    </message>
    <message>
        <source>already running for this settings file, but it did not answer within 5 s</source>
        <translation>läuft schon für diese Einstellungsdatei, hat aber nicht innerhalb von 5 s geantwortet</translation>
    </message>
    <message>
        <source>cannot make the lock for this settings file; running all the same, but a later start will not find this one</source>
        <translation>kann die Sperre für diese Einstellungsdatei nicht anlegen; läuft trotzdem, aber ein späterer Start findet dieses Programm nicht</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>A command line cannot name the file &quot;%1&quot;</source>
        <translation>Die Datei „%1“ lässt sich in keiner Befehlszeile nennen</translation>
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
        <translation>Dateiüberwachung</translation>
    </message>
    <message>
        <source>Watch files and folders and react when a file appears or goes missing</source>
        <extracomment>The menu entry&apos;s tooltip and the software centre&apos;s one line.</extracomment>
        <translation>Dateien und Ordner überwachen und reagieren, wenn eine Datei erscheint oder fehlt</translation>
    </message>
    <message>
        <source>watch;monitor;file;folder;share;</source>
        <extracomment>Words a menu search finds the tool by, each ended by a semicolon.</extracomment>
        <translation>überwachen;beobachten;Datei;Ordner;Freigabe;</translation>
    </message>
    <message>
        <source>Quillstead watches files on local disks and network shares. Up to ten events each name a file or a wildcard mask, a check period in minutes and a condition: the file exists, or it is absent.</source>
        <translation>Quillstead überwacht Dateien auf lokalen Datenträgern und Netzwerkfreigaben. Bis zu zehn Ereignisse nennen je einen Dateinamen oder eine Maske mit Platzhaltern, eine Prüfperiode in Minuten und eine Bedingung: die Datei ist vorhanden, oder sie fehlt.</translation>
    </message>
    <message>
        <source>When the condition holds at a check, the event writes lines to a plain-text event log and can play a sound, start a command, beep and list itself in a notification window. The tool sits in the notification area and can start hidden.</source>
        <translation>Trifft die Bedingung bei einer Prüfung zu, schreibt das Ereignis Zeilen in ein Ereignisprotokoll aus reinem Text und kann einen Ton abspielen, einen Befehl ausführen, piepen und sich in der Ereignisliste melden. Das Programm bleibt im Infobereich und kann verborgen starten.</translation>
    </message>
    <message>
        <source>The main window with three events, two of them armed</source>
        <translation>Das Hauptfenster mit drei Ereignissen, zwei davon eingeschaltet</translation>
    </message>
</context>
<context>
    <name>EditButton</name>
    <message>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Select file (%1)</source>
        <translation>Datei wählen (%1)</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message>
        <source>Event editor</source>
        <translation>Ereigniseditor</translation>
    </message>
    <message>
        <source>Event name</source>
        <translation>Ereignisname</translation>
    </message>
    <message>
        <source>Event &amp;name</source>
        <translation>Ereignis&amp;name</translation>
    </message>
    <message>
        <source>A&amp;utostart</source>
        <translation>A&amp;utostart</translation>
    </message>
    <message>
        <source>C&amp;ycle</source>
        <translation>&amp;Zyklisch</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>F&amp;ilename</source>
        <translation>Date&amp;iname</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Auslösen, wenn Datei</translation>
    </message>
    <message>
        <source>file &amp;existence</source>
        <translation>&amp;vorhanden</translation>
    </message>
    <message>
        <source>file a&amp;bsence</source>
        <translation>&amp;fehlt</translation>
    </message>
    <message>
        <source>Period (m.)</source>
        <translation>Periode (Min.)</translation>
    </message>
    <message>
        <source>Perio&amp;d (m.)</source>
        <translation>&amp;Periode (Min.)</translation>
    </message>
    <message>
        <source>&amp;Message box</source>
        <translation>&amp;Meldefenster</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Ton</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Execu&amp;te</source>
        <translation>Ausfü&amp;hren</translation>
    </message>
    <message>
        <source>Latest check</source>
        <translation>Letzte Prüfung</translation>
    </message>
    <message>
        <source>Latest check time</source>
        <translation>Zeit der letzten Prüfung</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Sichern</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Any files/dirs (*)</source>
        <translation>Alle Dateien/Ordner (*)</translation>
    </message>
    <message>
        <source>Any files with extensions (*.*)</source>
        <translation>Alle Dateien mit Endung (*.*)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Auswählen</translation>
    </message>
</context>
<context>
    <name>EventLog</name>
    <message>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
</context>
<context>
    <name>FileChecker</name>
    <message>
        <source>event %1 cannot be checked: %2</source>
        <translation>Ereignis %1 kann nicht geprüft werden: %2</translation>
    </message>
    <message>
        <source>cannot read the folder of event %1: %2</source>
        <translation>der Ordner von Ereignis %1 ist nicht lesbar: %2</translation>
    </message>
    <message>
        <source>the event log cannot be written: %1</source>
        <translation>das Ereignisprotokoll kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>The sound file "%1" does not exist</source>
        <translation>Die Klangdatei „%1“ existiert nicht</translation>
    </message>
    <message>
        <source>The sound file "%1" cannot be read</source>
        <translation>Die Klangdatei „%1“ ist nicht lesbar</translation>
    </message>
    <message>
        <source>No sound is open</source>
        <translation>Kein Klang geöffnet</translation>
    </message>
    <message>
        <source>The sound file "%1" cannot be played</source>
        <translation>Die Klangdatei „%1“ kann nicht abgespielt werden</translation>
    </message>
</context>
<context>
    <name>MonitorState</name>
    <message>
        <source>%1 of %2 events armed</source>
        <translation>%1 von %2 Ereignissen aktiv</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>SpinEdit</name>
    <message>
        <source>Up</source>
        <translation>Aufwärts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Abwärts</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Dish antenna</source>
        <translation>Satellitenschüssel</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Event list</source>
        <translation>Ereignisliste</translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>&amp;Log file</source>
        <translation>Protoko&amp;lldatei</translation>
    </message>
    <message>
        <source>Autot&amp;ray</source>
        <translation>Sta&amp;rt im Tray</translation>
    </message>
    <message>
        <source>Stop play</source>
        <translation>Ton aus</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Event &amp;list</source>
        <translation>Ereignis&amp;liste</translation>
    </message>
    <message>
        <source>Event l&amp;og</source>
        <translation>Ereignis&amp;protokoll</translation>
    </message>
    <message>
        <source>Stop &amp;play</source>
        <translation>Wiedergabe s&amp;toppen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Sichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Hide</source>
        <translation>&amp;Ausblenden</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Log file not found</source>
        <translation>Protokolldatei nicht gefunden</translation>
    </message>
    <message>
        <source>The window stays open because the desktop has no notification area to keep Quillstead in.</source>
        <translation>Das Fenster bleibt offen, weil die Arbeitsfläche keinen Infobereich hat, in dem Quillstead bleiben kann.</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>TfrmMsg</name>
    <message>
        <source>Quillstead event list</source>
        <translation>Quillstead-Ereignisliste</translation>
    </message>
    <message>
        <source>Event list commands</source>
        <translation>Befehle der Ereignisliste</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Notified events</source>
        <translation>Gemeldete Ereignisse</translation>
    </message>
</context>
<context>
    <name>TfrmViewLog</name>
    <message>
        <source>Quillstead event log</source>
        <translation>Quillstead-Ereignisprotokoll</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Ereignisprotokoll</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
</context>
</TS>
