// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "EventLines.h"
#include "FakeClock.h"
#include "FakeView.h"
#include "Tasks.h"
#include "TestFiles.h"

#include "model/EventTable.h"
#include "monitor/Monitor.h"
#include "platform/Error.h"
#include "platform/LocaleTexts.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"
#include "platform/Worker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The monitoring objects around one main window, with a temporary folder for files and log. The
// timers run on a clock that stands still until a test steps it.
struct Rig
{
    QTemporaryDir dir;
    EventTable table;
    FakeView view;
    FakeClock clock;
    TimerList timers{&clock};
    Worker worker;
    MediaPlayer player{worker};
    Monitor monitor{table, view, timers, player, worker};

    Rig()
    {
        table.createRecords();
        view.log = logPath();
        view.attachStateChange();
    }

    // Runs one check to its end; what escapes it is thrown here.
    void check(int n) { finish(monitor.checker().FileCheck(n)); }
    void writeLog(int n) { finish(monitor.checker().WriteLog(n)); }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString logPath() const { return path(QStringLiteral("events.log")); }

    // Names ending in "/" are folders.
    void create(const QStringList& names) const
    {
        for (const QString& name : names) {
            if (name.endsWith(u'/')) {
                QVERIFY(QDir().mkpath(path(name)));
            } else {
                QVERIFY(QDir().mkpath(QFileInfo(path(name)).path()));
                QFile file(path(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
    }

    void setEvent(int slot, const QString& fileName, const QString& checkMode,
                  const QString& cycled = QStringLiteral("1"))
    {
        fillRecord(table.record(slot), EventLines{.name = QStringLiteral("Event %1").arg(slot),
                                                  .fileName = fileName,
                                                  .checkMode = checkMode,
                                                  .cycled = cycled});
        view.lines[std::size_t(slot)] = table.record(slot).line(Field::Name);
    }

    bool fired() const { return QFile::exists(logPath()); }

    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Whether text is the time text of some second from before to after.
inline bool isTimeTextBetween(const QString& text, const QDateTime& before, const QDateTime& after)
{
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
        if (text == timeText(t.time()))
            return true;
    }
    return false;
}
