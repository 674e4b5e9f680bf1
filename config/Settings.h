#pragma once

#include <QString>

class EventTable;
class MainView;

// The settings file: the common section and the ten event sections. Every call opens the file
// by name, so nothing is cached between calls.
class Settings
{
public:
    Settings(EventTable& table, MainView& view);

    // The file's path, built anew for every read and write.
    static QString fileName();

    void LoadIni(bool commonOnly);
    void WriteIni();
    void WriteCommonIni();

private:
    EventTable& m_table;
    MainView& m_view;
};

// A section's Count as a number: "0x"/"0X" (longer than two characters) or "$" hexadecimal,
// otherwise a signed decimal; anything else gives -1.
int countFromText(const QString& text);
