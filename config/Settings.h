// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/EventTable.h"

#include <QString>

#include <bitset>

class MainWindowView;

// The settings file: the common section and the ten event sections. Every operation reads the
// file once by name and writes it back, when it writes, at once; nothing is cached between
// operations.
class Settings
{
public:
    Settings(EventTable& table, MainWindowView& view);

    // The file's path, built anew for every read and write.
    static QString fileName();

    void LoadIni(bool commonOnly);
    void WriteIni();
    void WriteCommonIni();

    // Whether WriteIni writes the slot's section: the full pass of LoadIni read it, or the user
    // has saved or cleared the slot since. A section the reading never got to stays as the file
    // has it, so a reading stopped by a damaged section loses none of the events after it.
    bool ownsSlot(int slot) const { return m_owned.test(std::size_t(slot)); }
    // The user saved or cleared the slot: WriteIni writes its section from now on.
    void claimSlot(int slot) { m_owned.set(std::size_t(slot)); }

private:
    EventTable& m_table;
    MainWindowView& m_view;
    std::bitset<EventTable::SlotCount> m_owned;
};

// A section's Count as a number: "0x"/"0X" (longer than two characters) or "$" hexadecimal,
// otherwise a signed decimal; anything else gives -1.
int countFromText(const QString& text);
