// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "FakeView.h"
#include "NullSink.h"
#include "SoundFiles.h"
#include "Tasks.h"
#include "TestFiles.h"

#include "model/EventTable.h"
#include "monitor/Actions.h"
#include "platform/Command.h"
#include "platform/MediaPlayer.h"
#include "platform/Worker.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Runs the sound, command and notification steps of events against real files, a real worker and a
// fake view. The sound files are made once, while the table and the view are made new before each
// test and each of its data rows. A test builds its own player and Actions over the shared
// members, fills the slots it needs with define, and then calls a step. Steps that give a Task are
// driven to their end by finish before the outcome is checked.
class ActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void soundOfAnotherEvent_data();
    void soundOfAnotherEvent();
    void commandRunsFromItsLine();
    void notificationOnlyForExactlyOne_data();
    void notificationOnlyForExactlyOne();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A record as the editor saves it, with the lines the steps read.
    void define(int slot, const QString& playName, const QString& action = QString(),
                const QString& messageBox = QStringLiteral("0"));

    QTemporaryDir m_dir;
    NullSink m_sink;
    Worker m_worker;
    // Built from m_worker, so it must stay declared after it: members are made in this order and
    // destroyed in reverse.
    Commands m_commands{m_worker};
    EventTable m_table;
    FakeView m_view;
};

void ActionsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sink.start(path(QStringLiteral("sink")));
    // Must still be playing when the second event's step has been checked, hence a length a
    // hundred times that of short.wav.
    QVERIFY(writeWav(path(QStringLiteral("long.wav")), 30));
    QVERIFY(writeWav(path(QStringLiteral("short.wav")), 0.3));
    QVERIFY(putFile(path(QStringLiteral("text.wav")), "not a sound\n"));
}

void ActionsTest::init()
{
    m_table.createRecords();
    m_view = FakeView();
}

void ActionsTest::define(int slot, const QString& playName, const QString& action,
                         const QString& messageBox)
{
    fillRecord(m_table.record(slot), EventLines{.name = QStringLiteral("Event %1").arg(slot),
                                                .fileName = QStringLiteral("watched.txt"),
                                                .action = action,
                                                .messageBox = messageBox,
                                                .playName = playName});
}

void ActionsTest::soundOfAnotherEvent_data()
{
    // What the second event's PlayName names, and whether a sound is open after its step.
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<bool>("playingAfter");
    QTest::newRow("none: the first goes on") << QString() << true << true;
    QTest::newRow("good: it takes over") << QStringLiteral("short.wav") << true << true;
    QTest::newRow("missing: silence") << QStringLiteral("missing.wav") << false << false;
    QTest::newRow("not a sound: silence") << QStringLiteral("text.wav") << false << false;
}

void ActionsTest::soundOfAnotherEvent()
{
    QFETCH(QString, secondName);
    QFETCH(bool, openAfter);
    QFETCH(bool, playingAfter);
    MediaPlayer player(m_worker);
    Actions actions(m_table, m_view, player, m_commands);
    define(0, path(QStringLiteral("long.wav")));
    // An empty name is kept empty, because path() would turn it into the path of the folder
    // itself.
    define(1, secondName.isEmpty() ? QString() : path(secondName));

    finish(actions.playSound(0));
    QVERIFY(player.isPlaying());
    QVERIFY_THROWS_NO_EXCEPTION(finish(actions.playSound(1)));
    QCOMPARE(player.isOpen(), openAfter);
    QCOMPARE(player.isPlaying(), playingAfter);
    // A sound that failed to open still leaves its name in the player: after missing.wav the
    // player is closed, yet fileName() gives that path.
    if (!secondName.isEmpty())
        QCOMPARE(player.fileName(), path(secondName));
    else
        QCOMPARE(player.fileName(), path(QStringLiteral("long.wav")));
}

void ActionsTest::commandRunsFromItsLine()
{
    MediaPlayer player(m_worker);
    Actions actions(m_table, m_view, player, m_commands);
    const QString made = path(QStringLiteral("made by event"));
    // The quotes keep the blanks of "made by event" in one word; without them touch would get
    // three names.
    define(0, QString(), QStringLiteral("touch \"%1\"").arg(made));
    define(1, QString(), QStringLiteral("quillstead-no-such-program"));
    define(2, QString());

    // The unknown program and the empty line go first, to show that neither keeps slot 0's command
    // from running.
    QVERIFY_THROWS_NO_EXCEPTION(finish(actions.runCommand(1)));
    QVERIFY_THROWS_NO_EXCEPTION(finish(actions.runCommand(2)));
    finish(actions.runCommand(0));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(made), 10000);
}

void ActionsTest::notificationOnlyForExactlyOne_data()
{
    QTest::addColumn<QString>("messageBox");
    QTest::addColumn<bool>("notified");
    // The line is compared as text, not as a number: "01" and " 1" would both convert to 1 but
    // must not notify.
    for (const char* text : {"1", "0", "", " 1", "1 ", "01", "true"})
        QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(QLatin1String(text))))
            << QString::fromLatin1(text) << (QByteArray(text) == "1");
}

void ActionsTest::notificationOnlyForExactlyOne()
{
    QFETCH(QString, messageBox);
    QFETCH(bool, notified);
    MediaPlayer player(m_worker);
    Actions actions(m_table, m_view, player, m_commands);
    define(3, QString(), QString(), messageBox);

    // Slot 3 rather than 0, so that a slot number lost on the way shows up in shownSlots.
    actions.showNotification(3);
    QCOMPARE(m_view.beeps, notified ? 1 : 0);
    QCOMPARE(m_view.shownSlots, notified ? QList<int>{3} : QList<int>{});
}

QTEST_GUILESS_MAIN(ActionsTest)
#include "tst_actions.moc"
