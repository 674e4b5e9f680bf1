<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
</TS>
