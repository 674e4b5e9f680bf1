// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// The message of the I/O error raised for a system error code (errno).
QString ioErrorMessage(int code);

// The event log file, open while one firing writes to it. Every failure raises the I/O error;
// the file is closed on every path.
class EventLogFile
{
public:
    // Opens an existing file for append, cutting it at an end-of-file mark (byte 26) found in
    // its last 128 bytes; creates the file when no file of that name exists.
    explicit EventLogFile(const QString& name);
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Writes text and CR LF with one call to the system, so a line is never held back. A write
    // that fails part-way (a full disk) takes back the part of the line it wrote, so the next
    // line does not run on from it; so does one that the program's end stops (Worker's
    // stopRequested), which also begins no new line.
    void writeLine(std::string_view text);
    void close();

private:
    int m_fd = -1;
    std::string m_buffer;
};

// Appends one field of a log line: every CR or LF shows as "?", so one entry stays one line.
void appendLogField(std::string& line, std::string_view text);
// The same for text, written as the bytes it was read from (toRaw).
void appendLogField(std::string& line, QStringView text);
