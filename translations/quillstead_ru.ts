<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
</TS>
