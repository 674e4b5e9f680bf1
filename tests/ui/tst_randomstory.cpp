// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeClock.h"
#include "NullSink.h"
#include "SlowFolder.h"

#include "platform/ErrorReport.h"
#include "platform/TimerList.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/SpinEdit.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/NotificationWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int SlotCount = 10;
constexpr qint64 Minute = 60000;
constexpr qint64 EarlyMargin = 50;
// Long enough for many actions to come while a check waits, short enough for a story a minute.
constexpr int ShareDelayMs = 100;
constexpr int ShareEntries = 12;
// The share answers a listing no sooner than its delay after the tick that asked for it.
constexpr int AnswerMarginMs = 50;
// The time text of the C locale, which the story pins.
const QString TimeFormat = QStringLiteral("HH:mm:ss");

// A text the story expects in the settings file or on the window: an exact text, or the time of
// a check, known only to lie between the moments before and after the tick that ran it.
struct Expected
{
    QString text;
    QTime from;
    QTime to;

    static Expected stamp(QTime from, QTime to) { return {QString(), from, to}; }

    bool matches(const QString& actual) const
    {
        if (!from.isValid())
            return actual == text;
        const QTime time = QTime::fromString(actual, TimeFormat);
        if (!time.isValid())
            return false;
        const QTime first(from.hour(), from.minute(), from.second());
        return first <= to ? time >= first && time <= to : time >= first || time <= to;
    }

    QString describe() const
    {
        if (!from.isValid())
            return u'"' + text + u'"';
        return QStringLiteral("<a time from %1 to %2>")
            .arg(from.toString(TimeFormat), to.toString(TimeFormat));
    }
};

Expected exact(const QString& text)
{
    return {text, {}, {}};
}

// The settings file as the profile rules build it: a section first written goes to the end of the
// file, a key first written to the end of its section, a key written again keeps its place and
// its spelling, and an erased section goes whole.
class SettingsFileModel
{
public:
    bool exists() const { return m_written; }

    void write(const QString& section, const QString& key, const Expected& value)
    {
        m_written = true;
        auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                  [&](const Section& s) { return s.name == section; });
        if (found == m_sections.end())
            found = m_sections.insert(m_sections.end(), Section{section, {}});
        for (Key& old : found->keys) {
            if (old.name == key) {
                // The line keeps its blanks after the equals sign, unless the value brings its
                // own.
                const QString before = old.blanks + old.value.text;
                qsizetype blanks = 0;
                while (blanks < before.size() && isBlank(before[blanks]))
                    ++blanks;
                old.blanks = !value.text.isEmpty() && isBlank(value.text.front())
                                 ? QString()
                                 : before.left(blanks);
                old.value = value;
                return;
            }
        }
        found->keys.append({key, QString(), value});
    }

    void erase(const QString& section)
    {
        m_sections.removeIf([&](const Section& s) { return s.name == section; });
    }

    // The file's lines, each as its text up to the value and the value that must follow.
    QList<std::pair<QString, Expected>> lines() const
    {
        QList<std::pair<QString, Expected>> all;
        for (const Section& section : m_sections) {
            all.append({u'[' + section.name + u']', exact(QString())});
            for (const Key& key : section.keys)
                all.append({key.name + u'=' + key.blanks, key.value});
        }
        return all;
    }

private:
    static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

    struct Key
    {
        QString name;
        QString blanks; // between the equals sign and the value
        Expected value;
    };
    struct Section
    {
        QString name;
        QList<Key> keys;
    };
    QList<Section> m_sections;
    bool m_written = false;
};

// What a check does once its search has answered, known when it starts: the share never
// changes, and the story lets a check of the local folder end before it touches the folder.
struct PendingCheck
{
    bool onShare = false;
    bool fires = false;
    QStringList logLines; // without their date and time
    bool notifies = false;
    QString name;
    qint64 startedMs = 0; // on the story's own clock of real time
};

struct SlotModel
{
    QList<Expected> record; // empty, or the ten lines of a Save
    bool checked = false;
    // The slot's timer.
    bool armed = false;
    bool cycled = false;
    qint32 interval = 0;
    qint64 startMark = 0;
    std::optional<PendingCheck> check; // a check that has not ended
};

struct EditorModel
{
    QString name;
    bool autoStart = false;
    QString fileName;
    int checkMode = 0;
    QString action;
    QString period;
    bool messageBox = false;
    bool cycled = false;
    QString playName;
    Expected lastCheck;
    // The Save button's modified look; unknown after typing that ended with the text it found,
    // which may or may not have changed it on the way.
    std::optional<bool> marked = false;
};

enum class Focus
{
    List,
    Editor,
    LogField,
    Other
};

bool wildcardMatches(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return name.isEmpty();
    if (pattern.front() == u'*')
        return wildcardMatches(pattern.mid(1), name) ||
               (!name.isEmpty() && wildcardMatches(pattern, name.mid(1)));
    return !name.isEmpty() &&
           (pattern.front() == u'?' || pattern.front().toUpper() == name.front().toUpper()) &&
           wildcardMatches(pattern.mid(1), name.mid(1));
}

// A Period line in minutes: an optional sign and digits, the sign dropped when other text
// follows them; no digits give 0. The story's periods hold nothing but digits and signs.
qint64 periodMinutes(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    qint64 value = 0;
    const qsizetype digits = at;
    while (at < text.size() && text[at].isDigit() && value < std::numeric_limits<int>::max())
        value = value * 10 + text[at++].digitValue();
    const bool whole = at > digits && at == text.size();
    return whole && negative ? -value : value;
}

qint32 intervalOf(const QString& period)
{
    return qint32(std::clamp<qint64>(periodMinutes(period) * Minute,
                                     std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// What the spin buttons and Up and Down make of a period: a whole number moves by one, any other
// text starts from 0.
QString steppedPeriod(const QString& text, int step)
{
    bool number = false;
    const qint64 value = text.toLongLong(&number);
    return QString::number((number ? value : 0) + step);
}

QStringList sortedLines(QStringList lines)
{
    lines.sort();
    return lines;
}

// The windows that open over the main window, each with the button of its own that closes it.
const std::pair<QLatin1String, QLatin1String> ModalWindows[] = {
    {QLatin1String("frmMsg"), QLatin1String("sbClearMsg")},
    {QLatin1String("frmViewLog"), QLatin1String("sbExit")},
    {QLatin1String("AboutBox"), QLatin1String("sbOK")}};

} // namespace

// A long random story of a user: clicks and keys on the main window's real widgets, its menus
// and its other windows, interleaved with steps of a clock that drives the event timers, while
// the events watch a slow share and a local folder whose files come and go. A small model of the
// settings file, the event list and the timers, written from the design and fed with the same
// actions, says what must be on disk and on the window after each action; the story stops at the
// first difference and names it, with the seed that replays it (STORY_SEED, and STORY_ACTIONS for
// another length).
class RandomStoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void story();

private:
    // The story's own steps.
    void clickLine(int line);
    void keySelect(int choice);
    void clickMark(int line);
    void spaceMark();
    void plusOrMinus(bool plus);
    void typeInto(const char* field, QString& text, Focus focus, const QStringList& pool);
    void typePeriod();
    void stepPeriod();
    void toggleBox();
    void chooseCheckMode();
    void save();
    void editEvent();
    void clear();
    void autoTray();
    void stopPlay();
    void openNotification();
    void openViewer();
    void openAbout();
    void closeWindow();
    void stepClock();
    void localFile();
    void wait();

    // The user's ways to the window.
    void toMainWindow();
    void prepare(std::optional<Focus> focus, const QList<int>& stops = {}, bool writes = false,
                 bool changesLogField = false);
    bool mayHaveAnswered(int line) const;
    QList<int> checkedAmong(const QList<int>& lines) const;
    void closeTop(int how);
    void pressInList(Qt::Key key, const QList<int>& stops);
    QWidget* shownWindow(const char* name) const;
    void clickField(QWidget* field);
    void editText(QLineEdit* field, int mode, const QString& typed);
    void openFileMenuItem(const char* item);
    void selectAll(QWidget* field);
    void type(QWidget* widget, const QString& text);
    QPoint markPoint(int line) const;

    // Running the event loop: everything the tool finishes is noted after each pass.
    bool pump(const std::function<bool()>& done, int timeoutMs);
    void observe();
    bool anyLocalCheck() const;
    bool anyCheck() const;
    void settle();

    // The model.
    void focusTo(Focus focus);
    void selectModel(int line);
    void toggleModel(int line);
    void setMarkModel(int line, bool checked);
    void reaction(int line);
    void fillTimer(int line);
    void disarm(int line);
    void fillEditor();
    void writeCommon();
    void writeAll();
    void tickModel(QTime before, QTime after, qint64 startedMs);
    PendingCheck checkOf(const SlotModel& slot) const;
    void endCheck(int line);
    QStringList entriesOf(const QString& folder) const;
    QString logPath(const QString& name) const { return QDir(m_work).absoluteFilePath(name); }

    // The comparison.
    QStringList differences(bool withLogs) const;
    void compareSettingsFile(QStringList& found) const;
    void compareEditor(QStringList& found) const;
    void compareLogs(QStringList& found) const;
    QStringList shownWindows() const;
    void fail(const QString& what);

    template <typename Widget = QWidget>
    Widget* control(const char* name) const
    {
        auto* widget = m_form->findChild<Widget*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    CheckListBox* list() const { return m_form->lxEventList; }
    int draw(int bound) { return int(m_random.bounded(bound)); }
    template <typename T>
    const T& pick(const QList<T>& pool)
    {
        return pool.at(draw(int(pool.size())));
    }
    void note(const QString& what) { m_history.back() += u' ' + what; }

    QTemporaryDir m_dir;
    NullSink m_sink;
    QString m_work;
    QString m_watched;
    QString m_settingsFile;
    std::unique_ptr<SlowFolder> m_share;
    FakeClock m_clock;
    QElapsedTimer m_real;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TfrmMsg> m_frmMsg;
    QStringList m_errors;

    quint64 m_seed = 0;
    QRandomGenerator m_random;
    // For the ways a user clears the way to the main window before an action, so that those
    // choices do not shift the story's own draws.
    QRandomGenerator m_adapt;
    int m_action = 0;
    std::deque<QString> m_history;
    QString m_failure;
    std::map<QString, int> m_counts;

    QStringList m_names;
    QStringList m_suffixes;
    QStringList m_fileNames;
    QStringList m_periods;
    QStringList m_playNames;
    QStringList m_actions;
    QStringList m_logNames;
    QStringList m_localNames;
    QStringList m_shareNames;

    // The model's state.
    std::array<SlotModel, SlotCount> m_slots;
    int m_selected = 0;
    EditorModel m_editor;
    QString m_logField;
    bool m_autoTray = false;
    Focus m_focus = Focus::List;
    SettingsFileModel m_file;
    std::map<QString, QStringList> m_logs; // by path: the lines written, without date and time
    QStringList m_notices;                 // the names in the notification window
    QStringList m_windows;                 // the modal windows on show
    QStringList m_localEntries;
    qint64 m_now = 0;
};

void RandomStoryTest::initTestCase()
{
    QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale::c());
    setErrorPresenter([this](const QString& text) { m_errors.append(text); });
    // The beep of a notification goes to a silent output of its own.
    m_sink.start(m_dir.filePath(QStringLiteral("sink")));

    bool given = false;
    m_seed = qEnvironmentVariable("STORY_SEED").toULongLong(&given);
    if (!given)
        m_seed = QRandomGenerator::system()->generate64();
    qInfo("story seed %llu (STORY_SEED=%llu replays it)", m_seed, m_seed);
}

void RandomStoryTest::init()
{
    const QString config = m_dir.filePath(QStringLiteral("config"));
    m_work = m_dir.filePath(QStringLiteral("work"));
    m_watched = m_dir.filePath(QStringLiteral("watched"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(m_work + QStringLiteral("/logs")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(QDir().mkpath(m_watched));
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    m_settingsFile = config + QStringLiteral("/Quillstead.ini");
    // A log named without a folder goes to the current one.
    QVERIFY(QDir::setCurrent(m_work));

    m_share = std::make_unique<SlowFolder>(ShareEntries, ShareDelayMs);
    QVERIFY(m_share->isMounted());
    for (int i = 0; i < ShareEntries; ++i)
        m_shareNames << QStringLiteral("e%1").arg(i, 4, 10, QLatin1Char('0'));

    const QString share = m_share->path() + u'/';
    const QString watched = m_watched + u'/';
    m_names = {QStringLiteral("Orders"),
               QStringLiteral("Nightly export"),
               QStringLiteral("  spaced  "),
               QStringLiteral("\"quoted\""),
               QStringLiteral("comma, inside"),
               QStringLiteral("Zürich"),
               QStringLiteral("データ"),
               QString(),
               QStringLiteral("x=y"),
               QStringLiteral("[bracket]"),
               QStringLiteral("a;b")};
    m_suffixes = {QStringLiteral(" 2"), QStringLiteral("!"), QStringLiteral("é"),
                  QStringLiteral("-x")};
    m_fileNames = {share + QStringLiteral("e0003"),
                   share + QStringLiteral("E0001"),
                   share + QStringLiteral("e00*"),
                   share + QStringLiteral("missing"),
                   share + QStringLiteral("*"),
                   watched + QStringLiteral("a.txt"),
                   watched + QStringLiteral("*.txt"),
                   watched + QStringLiteral("*.LOG"),
                   watched + QStringLiteral("data?.csv"),
                   watched + QStringLiteral("sub"),
                   watched,
                   watched + QStringLiteral("*"),
                   QStringLiteral("/nonexistent-story-folder/x"),
                   QString()};
    m_periods = {
        QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("+2"),
        QStringLiteral("02"), QStringLiteral("3-"), QStringLiteral("-1"), QString(),
        QStringLiteral("0"),  QStringLiteral("12"), QStringLiteral("x1"), QStringLiteral("--2")};
    m_playNames = {QString(), m_dir.filePath(QStringLiteral("sounds/missing.wav"))};
    m_actions = {QString(), QStringLiteral("true"),
                 QStringLiteral("/nonexistent-story-folder/cmd --flag")};
    m_logNames = {QStringLiteral("events.log"),
                  QStringLiteral("other.log"),
                  QStringLiteral("logs/nested.log"),
                  QString(),
                  m_dir.filePath(QStringLiteral("elsewhere/abs.log")),
                  QStringLiteral("spaced name.log ")};
    m_localNames = {QStringLiteral("a.txt"),     QStringLiteral("B.TXT"),
                    QStringLiteral("notes.log"), QStringLiteral("data1.csv"),
                    QStringLiteral("sub"),       QStringLiteral(".hidden")};

    m_random.seed(m_seed);
    m_adapt.seed(m_seed ^ 0x9e3779b97f4a7c15ULL);

    m_form = std::make_unique<TForm1>(&m_clock);
    m_frmMsg = std::make_unique<TfrmMsg>();
    m_form->setNotificationWindow(m_frmMsg.get());
    // The start-up pass would come with the first step of the clock; the story is of a tool that
    // has been running for a while.
    m_form->timerList().setEnabled(Scheduler::StartTimerHandle, false);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_now = m_clock.now;
    m_real.start();
}

void RandomStoryTest::cleanup()
{
    m_form.reset();
    m_frmMsg.reset();
    m_share.reset();
}

void RandomStoryTest::story()
{
    bool given = false;
    int actions = qEnvironmentVariable("STORY_ACTIONS").toInt(&given);
    if (!given)
        actions = 1800;
    // STORY_TRACE=1 tells each action as it ends.
    const bool trace = qEnvironmentVariableIsSet("STORY_TRACE");
    // The user's actions, each with how often it comes against the others.
    const std::pair<int, std::function<void()>> acts[] = {
        {6, [this] { clickLine(draw(SlotCount)); }},
        {3, [this] { keySelect(draw(4)); }},
        {7, [this] { clickMark(draw(SlotCount)); }},
        {5, [this] { spaceMark(); }},
        {4, [this] { plusOrMinus(true); }},
        {1, [this] { plusOrMinus(false); }},
        {3, [this] { typeInto("edEventName", m_editor.name, Focus::Editor, m_names); }},
        {5, [this] { typeInto("edFileName", m_editor.fileName, Focus::Editor, m_fileNames); }},
        {2, [this] { typePeriod(); }},
        {2, [this] { stepPeriod(); }},
        {4, [this] { toggleBox(); }},
        {2, [this] { chooseCheckMode(); }},
        {1, [this] { typeInto("edPlayName", m_editor.playName, Focus::Editor, m_playNames); }},
        {1, [this] { typeInto("edAction", m_editor.action, Focus::Editor, m_actions); }},
        {3, [this] { save(); }},
        {3, [this] { editEvent(); }},
        {1, [this] { clear(); }},
        {2, [this] { typeInto("edLogName", m_logField, Focus::LogField, m_logNames); }},
        {1, [this] { autoTray(); }},
        {1, [this] { stopPlay(); }},
        {1, [this] { openNotification(); }},
        {2, [this] { openViewer(); }},
        {1, [this] { openAbout(); }},
        {2, [this] { closeWindow(); }},
        {16, [this] { stepClock(); }},
        {5, [this] { localFile(); }},
        {3, [this] { wait(); }}};
    int total = 0;
    for (const auto& [weight, act] : acts)
        total += weight;

    QStringList found = differences(true);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    for (m_action = 1; m_action <= actions; ++m_action) {
        int roll = draw(total);
        const std::function<void()>* act = nullptr;
        for (const auto& [weight, candidate] : acts) {
            if (roll < weight) {
                act = &candidate;
                break;
            }
            roll -= weight;
        }
        m_history.push_back(QString::number(m_action) + u':');
        if (m_history.size() > 40)
            m_history.pop_front();
        if (std::any_of(m_slots.begin(), m_slots.end(),
                        [](const SlotModel& s) { return s.check && s.check->onShare; }))
            ++m_counts["actions while the share lists"];
        (*act)();
        if (m_failure.isEmpty())
            settle();
        if (trace)
            qInfo("%s", qPrintable(m_history.back()));
        if (m_failure.isEmpty()) {
            found = differences(!anyCheck());
            if (!found.isEmpty())
                fail(found.join(u'\n'));
        }
        if (!m_failure.isEmpty())
            QFAIL(qPrintable(m_failure));
    }

    // The story ends once every check has ended, with the logs compared too.
    m_history.push_back(QStringLiteral("end: wait for every check"));
    if (!pump([this] { return !anyCheck(); }, 60000))
        fail(QStringLiteral("checks still running a minute after the last action"));
    if (m_failure.isEmpty()) {
        found = differences(true);
        if (!found.isEmpty())
            fail(found.join(u'\n'));
    }
    if (!m_failure.isEmpty())
        QFAIL(qPrintable(m_failure));

    QStringList counts;
    for (const auto& [what, count] : m_counts)
        counts << QStringLiteral("%1 %2").arg(what).arg(count);
    qInfo("%d actions: %s", actions, qPrintable(counts.join(QStringLiteral(", "))));
}

// ---- The story's steps ----

void RandomStoryTest::clickLine(int line)
{
    prepare(Focus::List);
    note(QStringLiteral("click line %1").arg(line));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(list()->item(line)).center());
    selectModel(line);
}

void RandomStoryTest::keySelect(int choice)
{
    const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
    const char* const names[] = {"Up", "Down", "Home", "End"};
    note(QStringLiteral("press %1 in the list").arg(QLatin1String(names[choice])));
    pressInList(keys[choice], {});
    const int targets[] = {std::max(m_selected - 1, 0), std::min(m_selected + 1, SlotCount - 1), 0,
                           SlotCount - 1};
    selectModel(targets[choice]);
}

void RandomStoryTest::clickMark(int line)
{
    prepare(Focus::List, checkedAmong({line}));
    note(QStringLiteral("click the mark of line %1").arg(line));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, markPoint(line));
    // The box takes the click: the selection stays where it was.
    toggleModel(line);
}

void RandomStoryTest::spaceMark()
{
    note(QStringLiteral("press Space in the list"));
    pressInList(Qt::Key_Space, checkedAmong({m_selected}));
    toggleModel(m_selected);
}

void RandomStoryTest::plusOrMinus(bool plus)
{
    note(plus ? QStringLiteral("press + in the list") : QStringLiteral("press - in the list"));
    QList<int> all;
    for (int line = 0; line < SlotCount; ++line)
        all << line;
    pressInList(plus ? Qt::Key_Plus : Qt::Key_Minus, plus ? QList<int>() : checkedAmong(all));
    for (int line = 0; line < SlotCount; ++line) {
        if (m_slots[line].checked != plus)
            setMarkModel(line, plus);
    }
}

// Replaces the field's text with one of the pool, appends a few characters to it, or takes its
// last character away.
void RandomStoryTest::typeInto(const char* field, QString& text, Focus focus,
                               const QStringList& pool)
{
    const int mode = draw(6) / 4; // replace twice as often as append or erase
    const int erase = draw(3) == 0;
    const QString typed = mode == 0 ? pick(pool) : pick(m_suffixes);
    prepare(focus, {}, false, focus == Focus::LogField);
    auto* edit = control<QLineEdit>(field);
    clickField(edit);
    const QString before = text;
    if (mode == 1 && erase) {
        note(QStringLiteral("erase the last character of %1").arg(QLatin1String(field)));
        editText(edit, 2, QString());
        text.chop(1);
    } else {
        note(QStringLiteral("%1 %2 in %3")
                 .arg(mode == 0 ? QStringLiteral("type") : QStringLiteral("append"),
                      u'"' + typed + u'"', QLatin1String(field)));
        editText(edit, mode, typed);
        text = mode == 0 ? typed : text + typed;
    }
    if (focus == Focus::Editor)
        m_editor.marked = text != before ? std::optional<bool>(true) : std::nullopt;
}

void RandomStoryTest::typePeriod()
{
    const QString typed = pick(m_periods);
    const bool append = draw(4) == 0;
    prepare(Focus::Editor);
    auto* edit = control<QLineEdit>("edPeriod");
    clickField(edit);
    note(QStringLiteral("%1 \"%2\" in the period")
             .arg(append ? QStringLiteral("append") : QStringLiteral("type"), typed));
    editText(edit, append ? 1 : 0, typed);
    // The field refuses what is not a digit or a sign.
    QString kept = typed;
    kept.removeIf([](QChar c) { return !c.isDigit() && c != u'+' && c != u'-'; });
    const QString before = m_editor.period;
    m_editor.period = append ? before + kept : kept;
    m_editor.marked = m_editor.period != before ? std::optional<bool>(true) : std::nullopt;
}

void RandomStoryTest::stepPeriod()
{
    const int way = draw(4);
    const int step = way % 2 == 0 ? 1 : -1;
    prepare(Focus::Editor);
    auto* edit = control<SpinEdit>("edPeriod");
    if (way < 2) {
        note(QStringLiteral("press %1 in the period").arg(step > 0 ? "Up" : "Down"));
        clickField(edit);
        QTest::keyClick(edit, step > 0 ? Qt::Key_Up : Qt::Key_Down);
    } else {
        note(QStringLiteral("click the period's %1 button").arg(step > 0 ? "up" : "down"));
        QTest::mouseClick(step > 0 ? edit->upButton() : edit->downButton(), Qt::LeftButton);
    }
    m_editor.period = steppedPeriod(m_editor.period, step);
    m_editor.marked = true;
}

void RandomStoryTest::toggleBox()
{
    // Cycle twice as often as the others: a new event starts as a one-shot.
    const char* const names[] = {"cbAutoStart", "cbCycled", "cbCycled", "cbMessageBox"};
    bool* const values[] = {&m_editor.autoStart, &m_editor.cycled, &m_editor.cycled,
                            &m_editor.messageBox};
    const int which = draw(4);
    const bool byKey = draw(2) == 0;
    prepare(Focus::Editor);
    auto* box = control<QCheckBox>(names[which]);
    note(QStringLiteral("%1 %2").arg(byKey ? "press Space on" : "click", names[which]));
    if (byKey) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
    } else {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
    }
    *values[which] = !*values[which];
    m_editor.marked = true;
}

void RandomStoryTest::chooseCheckMode()
{
    const int item = draw(2);
    prepare(Focus::Editor);
    note(QStringLiteral("click %1").arg(item == 0 ? "file existence" : "file absence"));
    QRadioButton* radio = control("rbFileExists")->findChildren<QRadioButton*>().at(item);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
    if (m_editor.checkMode != item) {
        m_editor.checkMode = item;
        m_editor.marked = true;
    }
}

void RandomStoryTest::save()
{
    const bool byMenu = draw(2) == 0;
    const QString period = QString::number(1 + draw(3));
    // A period of 0 or less rides on every tick, and the list's own ticks come in real time,
    // where the story cannot place them among its actions: the user gives a period first.
    if (periodMinutes(m_editor.period) <= 0) {
        prepare(Focus::Editor);
        note(QStringLiteral("type \"%1\" in the period,").arg(period));
        auto* edit = control<QLineEdit>("edPeriod");
        clickField(edit);
        editText(edit, 0, period);
        m_editor.period = period;
        m_editor.marked = true;
    }
    // Saving stops the event, whatever its mark.
    prepare(std::nullopt, {m_selected}, true);
    note(byMenu ? QStringLiteral("Save from the File menu") : QStringLiteral("click Save"));
    if (byMenu)
        openFileMenuItem("mn1Save");
    else
        QTest::mouseClick(control("sbSave"), Qt::LeftButton);
    ++m_counts["saves"];

    SlotModel& slot = m_slots[m_selected];
    const EditorModel& e = m_editor;
    const auto flag = [](bool on) { return exact(on ? QStringLiteral("1") : QStringLiteral("0")); };
    slot.record = {exact(e.name),      flag(e.autoStart),
                   exact(e.fileName),  exact(QString::number(e.checkMode)),
                   exact(e.action),    exact(e.period),
                   flag(e.messageBox), flag(e.cycled),
                   exact(e.playName),  exact(QString())};
    // Setting the line's text takes its mark away without the reaction.
    slot.checked = false;
    writeAll();
    fillEditor();
    reaction(m_selected);
}

// A user who sets up an event does it in one go: the edits of single actions seldom live to a
// Save, since every change of a mark fills the editor anew.
void RandomStoryTest::editEvent()
{
    clickLine(draw(SlotCount));
    typeInto("edEventName", m_editor.name, Focus::Editor, m_names);
    typeInto("edFileName", m_editor.fileName, Focus::Editor, m_fileNames);
    if (draw(2) == 0)
        toggleBox();
    if (draw(2) == 0)
        chooseCheckMode();
    if (draw(2) == 0)
        typePeriod();
    save();
    if (draw(2) == 0)
        spaceMark();
}

void RandomStoryTest::clear()
{
    const int line = draw(SlotCount);
    const int way = draw(5);
    const bool byKeys = way == 4;
    const int target = byKeys ? m_selected : line;
    const bool clears = way != 3 && !m_slots[target].record.isEmpty();
    prepare(Focus::List, clears ? QList<int>{target} : QList<int>(), clears);
    QMenu* menu = control<QMenu>("pm1");
    if (byKeys) {
        note(QStringLiteral("press Shift+F10 in the list,"));
        if (!list()->hasFocus())
            list()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list(), Qt::Key_F10, Qt::ShiftModifier);
    } else {
        note(QStringLiteral("right-click line %1,").arg(line));
        const QPoint at = list()->visualItemRect(list()->item(line)).center();
        QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, at);
        selectModel(line);
        // The desktop follows the right button with the request for a context menu.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at,
                                  list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &request);
    }
    if (!menu->isVisible())
        return fail(QStringLiteral("the event list's menu did not open"));
    if (way == 3) {
        note(QStringLiteral("leave the menu with Escape"));
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    if (way == 2) {
        note(QStringLiteral("press C in the menu"));
        QTest::keyClick(menu, Qt::Key_C);
    } else {
        note(QStringLiteral("click Clear"));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(control<QAction>("pm1DeleteEvent")).center());
    }
    if (menu->isVisible())
        return fail(QStringLiteral("the event list's menu stayed open"));
    ++m_counts["clears"];

    SlotModel& slot = m_slots[m_selected];
    if (slot.record.isEmpty())
        return;
    slot.record.clear();
    disarm(m_selected);
    fillEditor();
    slot.checked = false;
    writeAll();
}

void RandomStoryTest::autoTray()
{
    prepare(Focus::Other, {}, true);
    note(QStringLiteral("click Autotray"));
    QTest::mouseClick(m_form->cbAutoTray, Qt::LeftButton, {},
                      QPoint(7, m_form->cbAutoTray->height() / 2));
    m_autoTray = !m_autoTray;
    writeCommon();
}

void RandomStoryTest::stopPlay()
{
    prepare(std::nullopt);
    note(QStringLiteral("Stop play"));
    QTest::mouseClick(control("sbStopPlay"), Qt::LeftButton);
}

void RandomStoryTest::openNotification()
{
    prepare(std::nullopt);
    note(QStringLiteral("File > Event list"));
    openFileMenuItem("mn1EventList");
    m_windows << QStringLiteral("frmMsg");
}

void RandomStoryTest::openViewer()
{
    prepare(std::nullopt);
    note(QStringLiteral("File > Event log"));
    // While a check that fires is still out, its log lines may come before or after the viewer
    // reads the file.
    const bool firing = std::any_of(m_slots.begin(), m_slots.end(),
                                    [](const SlotModel& s) { return s.check && s.check->fires; });
    const QString path = m_logField.isEmpty() ? QString() : logPath(m_logField);
    const bool exists = !path.isEmpty() && m_logs.count(path) > 0;
    openFileMenuItem("Viewlog1");
    QWidget* viewer = nullptr;
    QMessageBox* notFound = nullptr;
    const bool shown = pump(
        [&] {
            viewer = shownWindow("frmViewLog");
            notFound = qobject_cast<QMessageBox*>(shownWindow("LogNotFoundBox"));
            return viewer || notFound;
        },
        10000);
    if (!shown)
        return fail(QStringLiteral("neither the log viewer nor \"Log file not found\" came"));
    if (notFound) {
        note(QStringLiteral("(Log file not found), close it"));
        if (!firing && exists)
            return fail(
                QStringLiteral("\"Log file not found\" for %1, which was written").arg(path));
        QTest::mouseClick(notFound->button(QMessageBox::Ok), Qt::LeftButton);
        return;
    }
    note(QStringLiteral("(the viewer)"));
    m_windows << QStringLiteral("frmViewLog");
    if (firing)
        return;
    if (!exists)
        return fail(QStringLiteral("the viewer opened %1, which was never written").arg(path));
    // The viewer reads its rows as they are first shown.
    const QAbstractItemModel* rows = viewer->findChild<QListView*>()->model();
    QStringList shownLines;
    const auto readRows = [&] {
        shownLines.clear();
        for (int row = 0; row < rows->rowCount(); ++row)
            shownLines << rows->index(row, 0).data().toString().section(u',', 2);
        return sortedLines(shownLines) == sortedLines(m_logs.at(path));
    };
    if (!pump(readRows, 5000))
        fail(QStringLiteral("the viewer shows\n  %1\nwhere the log holds\n  %2")
                 .arg(shownLines.join(QStringLiteral("\n  ")),
                      m_logs.at(path).join(QStringLiteral("\n  "))));
}

void RandomStoryTest::openAbout()
{
    prepare(std::nullopt);
    note(QStringLiteral("About"));
    QMenuBar* bar = m_form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(control<QAction>("mn1About")).center());
    if (!pump([this] { return shownWindow("AboutBox") != nullptr; }, 10000))
        return fail(QStringLiteral("the About box did not come"));
    m_windows << QStringLiteral("AboutBox");
}

void RandomStoryTest::closeWindow()
{
    const int how = draw(2);
    if (!QApplication::activeModalWidget()) {
        note(QStringLiteral("look for a window to close: none"));
        return;
    }
    closeTop(how);
}

void RandomStoryTest::stepClock()
{
    const int kind = std::max(draw(6) - 1, 0); // to the next check twice as often
    const qint64 jitter = draw(int(EarlyMargin));
    // Taken from the timers alone: whether a check still waits for the share depends on time.
    std::optional<qint64> due;
    for (const SlotModel& slot : m_slots) {
        if (slot.armed) {
            const qint64 at = slot.startMark + slot.interval - EarlyMargin;
            due = due ? std::min(*due, at) : at;
        }
    }
    qint64 target = m_now + Minute;
    if (kind == 0 && due)
        target = std::max(m_now, *due + jitter);
    else if (kind == 1 && due)
        target = std::max(m_now, *due - 1);
    else if (kind == 3)
        target = m_now + 1000;
    else if (kind == 4)
        target = m_now + 7 * Minute;

    // A check still waiting for the share when its timer falls due again would be fired by the
    // list's own tick the moment it ends, which the story cannot place among its actions: such
    // a step waits for the share first.
    for (int line = 0; line < SlotCount; ++line) {
        const SlotModel& slot = m_slots[line];
        if (slot.armed && slot.check && target - slot.startMark >= slot.interval - EarlyMargin) {
            note(QStringLiteral("wait for the check of line %1,").arg(line));
            ++m_counts["steps that wait for the share"];
            if (!pump([&] { return !slot.check; }, 30000))
                return fail(QStringLiteral("the check of line %1 did not end").arg(line));
        }
    }
    note(QStringLiteral("step the clock by %1 ms").arg(target - m_now));
    m_clock.advance(target - m_now);
    m_now = target;
    const qint64 started = m_real.elapsed();
    const QTime before = QTime::currentTime();
    m_form->timerList().tick();
    const QTime after = QTime::currentTime();
    tickModel(before, after, started);
}

void RandomStoryTest::localFile()
{
    const QString name = pick(m_localNames);
    const QString path = m_watched + u'/' + name;
    const bool folder = name == QLatin1String("sub");
    if (m_localEntries.contains(name)) {
        note(QStringLiteral("remove %1 from the local folder").arg(name));
        if (!(folder ? QDir(path).removeRecursively() : QFile::remove(path)))
            return fail(QStringLiteral("cannot remove ") + path);
        m_localEntries.removeAll(name);
    } else {
        note(QStringLiteral("put %1 into the local folder").arg(name));
        QFile file(path);
        if (!(folder ? QDir().mkdir(path) : file.open(QIODevice::WriteOnly)))
            return fail(QStringLiteral("cannot make ") + path);
        m_localEntries << name;
    }
}

void RandomStoryTest::wait()
{
    const int ms = QList<int>{10, 30, 100, 200}.at(draw(4));
    note(QStringLiteral("wait %1 ms").arg(ms));
    const QDeadlineTimer deadline(ms);
    pump([&] { return deadline.hasExpired(); }, ms + 1000);
}

// ---- The user's ways to the window ----

// The main window takes input only once the windows over it are closed, the top one first.
void RandomStoryTest::toMainWindow()
{
    while (m_failure.isEmpty()) {
        if (QApplication::activeModalWidget()) {
            closeTop(int(m_adapt.bounded(2)));
            continue;
        }
        if (QApplication::activeWindow() == m_form.get())
            return;
        m_form->activateWindow();
        if (!pump(
                [this] {
                    return QApplication::activeWindow() == m_form.get() ||
                           QApplication::activeModalWidget();
                },
                10000))
            fail(QStringLiteral("the main window did not become active"));
    }
}

// A firing on the share picks its log file, and fills an empty log field, once the share has
// answered, and ends only after its log lines are written: the story cannot place those moments
// among its actions. A step that could tell when they came (it changes the log field, writes the
// settings while the field is empty, or stops the event) first lets the firings on the share
// that may have been answered end. One younger than the share's delay has not been.
void RandomStoryTest::prepare(std::optional<Focus> focus, const QList<int>& stops, bool writes,
                              bool changesLogField)
{
    for (;;) {
        toMainWindow();
        const bool leavesLogField = focus && m_focus == Focus::LogField && *focus != m_focus;
        const bool writesEmptyField = (writes || leavesLogField) && m_logField.isEmpty();
        QList<int> answered;
        for (int line = 0; line < SlotCount; ++line) {
            if (mayHaveAnswered(line) &&
                (changesLogField || writesEmptyField || stops.contains(line)))
                answered << line;
        }
        if (answered.isEmpty() || !m_failure.isEmpty())
            break;
        QStringList lines;
        for (int line : answered)
            lines << QString::number(line);
        note(QStringLiteral("wait for the firing of line %1,").arg(lines.join(u',')));
        ++m_counts["waits for a firing on the share"];
        if (!pump(
                [&] {
                    return std::none_of(answered.begin(), answered.end(),
                                        [this](int line) { return m_slots[line].check; });
                },
                30000))
            fail(QStringLiteral("the firing of line %1 did not end").arg(lines.join(u',')));
    }
    if (focus)
        focusTo(*focus);
}

bool RandomStoryTest::mayHaveAnswered(int line) const
{
    const std::optional<PendingCheck>& check = m_slots[line].check;
    return check && check->onShare && check->fires &&
           m_real.elapsed() - check->startedMs >= ShareDelayMs - AnswerMarginMs;
}

// Of these lines, the checked ones: a change of their marks stops them.
QList<int> RandomStoryTest::checkedAmong(const QList<int>& lines) const
{
    QList<int> checked;
    for (int line : lines) {
        if (m_slots[line].checked)
            checked << line;
    }
    return checked;
}

// Closes the top window by its close box (how 0) or its own button (how 1).
void RandomStoryTest::closeTop(int how)
{
    QWidget* top = QApplication::activeModalWidget();
    const QString name = top->objectName();
    if (!m_windows.contains(name))
        return fail(
            QStringLiteral("a window %1 is on show that the story did not expect").arg(name));
    m_windows.removeOne(name);
    if (how == 0) {
        note(QStringLiteral("close %1 by its close box,").arg(name));
        top->close();
        return;
    }
    const auto window = std::find_if(std::begin(ModalWindows), std::end(ModalWindows),
                                     [&](const auto& known) { return known.first == name; });
    note(QStringLiteral("click %1,").arg(window->second));
    QTest::mouseClick(top->findChild<QWidget*>(window->second), Qt::LeftButton);
    // The notification window's Clear empties its list as it closes it.
    if (window == std::begin(ModalWindows))
        m_notices.clear();
}

// A keyboard user tabs to the list before pressing its keys.
void RandomStoryTest::pressInList(Qt::Key key, const QList<int>& stops)
{
    prepare(Focus::List, stops);
    if (!list()->hasFocus())
        list()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list(), key);
}

void RandomStoryTest::clickField(QWidget* field)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
}

// Mode 0 replaces the text with typed, 1 appends typed, 2 takes the last character away.
void RandomStoryTest::editText(QLineEdit* field, int mode, const QString& typed)
{
    if (mode == 0) {
        selectAll(field);
        if (typed.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        type(field, typed);
    } else {
        QTest::keyClick(field, Qt::Key_End);
        if (mode == 2)
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            type(field, typed);
    }
}

// Ctrl+A as a keyboard sends it: the control character, not the letter.
void RandomStoryTest::selectAll(QWidget* field)
{
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
}

// Each character as the key press a keyboard layout would deliver for it.
void RandomStoryTest::type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

void RandomStoryTest::openFileMenuItem(const char* item)
{
    QMenuBar* bar = m_form->menuBar();
    QMenu* file = control<QMenu>("File1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    if (!file->isVisible())
        return fail(QStringLiteral("the File menu did not open"));
    QTest::mouseClick(file, Qt::LeftButton, {},
                      file->actionGeometry(control<QAction>(item)).center());
    if (file->isVisible())
        fail(QStringLiteral("the File menu stayed open"));
}

QPoint RandomStoryTest::markPoint(int line) const
{
    QStyleOptionViewItem option;
    option.initFrom(list());
    option.rect = list()->visualItemRect(list()->item(line));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list()
        ->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list())
        .center();
}

// ---- The event loop ----

// Runs the event loop one pass at a time until done() holds; after every pass the model takes
// note of the checks that have ended. No user action falls inside a pass.
bool RandomStoryTest::pump(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        observe();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

void RandomStoryTest::observe()
{
    for (int line = 0; line < SlotCount; ++line) {
        if (m_slots[line].check && !m_form->timerList().isRunning(line + 1))
            endCheck(line);
    }
}

bool RandomStoryTest::anyLocalCheck() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const SlotModel& s) { return s.check && !s.check->onShare; });
}

bool RandomStoryTest::anyCheck() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const SlotModel& s) { return s.check.has_value(); });
}

// After each action the checks of the local folder end before the next one; those of the share
// take their time.
void RandomStoryTest::settle()
{
    if (!pump([this] { return !anyLocalCheck(); }, 30000))
        fail(QStringLiteral("a check of the local folder did not end"));
}

// ---- The model ----

void RandomStoryTest::focusTo(Focus focus)
{
    // Leaving the log file field writes the common settings.
    if (m_focus == Focus::LogField && focus != Focus::LogField)
        writeCommon();
    m_focus = focus;
}

// A selection that changes the line fills the editor; the same line again changes nothing.
void RandomStoryTest::selectModel(int line)
{
    if (line == m_selected)
        return;
    m_selected = line;
    fillEditor();
}

void RandomStoryTest::toggleModel(int line)
{
    setMarkModel(line, !m_slots[line].checked);
}

void RandomStoryTest::setMarkModel(int line, bool checked)
{
    m_slots[line].checked = checked;
    reaction(line);
}

void RandomStoryTest::reaction(int line)
{
    SlotModel& slot = m_slots[line];
    if (slot.record.isEmpty()) {
        slot.checked = false;
        return;
    }
    if (slot.checked)
        slot.record[9] = exact(QString());
    fillEditor();
    fillTimer(line);
}

void RandomStoryTest::fillTimer(int line)
{
    SlotModel& slot = m_slots[line];
    if (!slot.checked)
        return disarm(line);
    slot.cycled = slot.record[7].text == QLatin1String("1");
    slot.interval = intervalOf(slot.record[5].text);
    if (!slot.armed) {
        slot.armed = true;
        slot.startMark = m_now;
    }
}

// Disarming a timer also drops the check it left running.
void RandomStoryTest::disarm(int line)
{
    SlotModel& slot = m_slots[line];
    slot.armed = false;
    if (slot.check)
        ++m_counts["checks dropped"];
    slot.check.reset();
}

void RandomStoryTest::fillEditor()
{
    const QList<Expected>& record = m_slots[m_selected].record;
    EditorModel& e = m_editor;
    e = EditorModel();
    if (!record.isEmpty()) {
        e.name = record[0].text;
        e.autoStart = record[1].text == QLatin1String("1");
        e.fileName = record[2].text;
        e.checkMode = record[3].text == QLatin1String("0") ? 0 : 1;
        e.action = record[4].text;
        e.period = record[5].text;
        e.messageBox = record[6].text == QLatin1String("1");
        e.cycled = record[7].text != QLatin1String("0");
        e.playName = record[8].text;
        e.lastCheck = record[9];
    }
    e.marked = false;
}

void RandomStoryTest::writeCommon()
{
    const QString common = QStringLiteral("Quillstead");
    m_file.write(common, QStringLiteral("LogFileName"), exact(m_logField));
    m_file.write(common, QStringLiteral("AutoTray"),
                 exact(m_autoTray ? QStringLiteral("1") : QStringLiteral("0")));
}

void RandomStoryTest::writeAll()
{
    m_file.write(QStringLiteral("Quillstead"), QStringLiteral("LogFileName"), exact(m_logField));
    for (int line = 0; line < SlotCount; ++line) {
        const QString section = QStringLiteral("Event%1").arg(line);
        const QList<Expected>& record = m_slots[line].record;
        m_file.erase(section);
        m_file.write(section, QStringLiteral("Count"), exact(QString::number(record.size())));
        for (int item = 0; item < record.size(); ++item)
            m_file.write(section, QStringLiteral("Item%1").arg(item), record[item]);
    }
}

// Every armed timer whose period has passed, less 50 ms, fires in the order of the lines: its
// period starts again, a one-shot timer is disarmed, and the check runs up to its search.
void RandomStoryTest::tickModel(QTime before, QTime after, qint64 startedMs)
{
    for (int line = 0; line < SlotCount; ++line) {
        SlotModel& slot = m_slots[line];
        if (!slot.armed || slot.check || m_now - slot.startMark < slot.interval - EarlyMargin)
            continue;
        slot.startMark = m_now;
        if (!slot.cycled)
            slot.armed = false;
        if (slot.record[2].text.isEmpty())
            continue;
        ++m_counts[m_slots[line].record[2].text.startsWith(m_share->path()) ? "checks of the share"
                                                                            : "checks"];
        slot.record[9] = Expected::stamp(before, after);
        if (m_selected == line)
            m_editor.lastCheck = slot.record[9];
        if (slot.record[7].text == QLatin1String("0") && slot.checked) {
            ++m_counts["one-shot marks cleared"];
            setMarkModel(line, false);
        }
        slot.check = checkOf(slot);
        slot.check->startedMs = startedMs;
        note(QStringLiteral("(line %1 is checked)").arg(line));
    }
}

PendingCheck RandomStoryTest::checkOf(const SlotModel& slot) const
{
    const QString fileName = slot.record[2].text;
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QString folder = fileName.left(slash + 1);
    const QString pattern = fileName.mid(slash + 1);
    PendingCheck check;
    check.onShare = folder == m_share->path() + u'/';
    check.name = slot.record[0].text;
    check.notifies = slot.record[6].text == QLatin1String("1");
    QStringList matching;
    for (const QString& entry : entriesOf(folder)) {
        if (!pattern.isEmpty() && wildcardMatches(pattern, entry))
            matching << check.name + u',' + entry;
    }
    if (slot.record[3].text == QLatin1String("0")) {
        check.fires = !matching.isEmpty();
        check.logLines = matching;
    } else {
        check.fires = matching.isEmpty();
        check.logLines = {check.name + QStringLiteral(",Not found ") + pattern};
    }
    return check;
}

// A check that fires writes its log lines (into the file the log field names, which an empty
// field names after the tool), then notifies when the event asks for it.
void RandomStoryTest::endCheck(int line)
{
    const PendingCheck check = *m_slots[line].check;
    m_slots[line].check.reset();
    note(QStringLiteral("(the check of line %1 ends%2)")
             .arg(line)
             .arg(check.fires ? QStringLiteral(" and fires") : QString()));
    if (!check.fires)
        return;
    ++m_counts[check.onShare ? "firings on the share" : "firings"];
    if (m_logField.isEmpty())
        m_logField = QStringLiteral("Quillstead");
    m_logs[logPath(m_logField)] += check.logLines;
    if (check.notifies) {
        ++m_counts["notifications"];
        m_notices << check.name;
        if (!m_windows.contains(QStringLiteral("frmMsg")))
            m_windows << QStringLiteral("frmMsg");
    }
}

QStringList RandomStoryTest::entriesOf(const QString& folder) const
{
    if (folder == m_share->path() + u'/')
        return m_shareNames;
    if (folder == m_watched + u'/')
        return m_localEntries;
    // Any other folder (an edit can make one) is one nothing of the story changes.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// ---- The comparison ----

QStringList RandomStoryTest::differences(bool withLogs) const
{
    QStringList found;
    compareSettingsFile(found);
    TimerList& timers = m_form->timerList();
    for (int line = 0; line < SlotCount; ++line) {
        const SlotModel& slot = m_slots[line];
        const QString name = slot.record.isEmpty() ? QString() : slot.record[0].text;
        if (m_form->lineText(line) != name)
            found << QStringLiteral("line %1 reads \"%2\", not \"%3\"")
                         .arg(line)
                         .arg(m_form->lineText(line), name);
        if (m_form->isChecked(line) != slot.checked)
            found << QStringLiteral("line %1 is %2checked").arg(line).arg(slot.checked ? "un" : "");
        const int handle = line + 1;
        if (timers.isEnabled(handle) != slot.armed)
            found << QStringLiteral("the timer of line %1 is %2armed")
                         .arg(line)
                         .arg(slot.armed ? "not " : "");
        else if (slot.armed && (timers.interval(handle) != slot.interval ||
                                timers.isCycled(handle) != slot.cycled))
            found << QStringLiteral("the timer of line %1 runs every %2 ms%3, not every %4 ms%5")
                         .arg(line)
                         .arg(timers.interval(handle))
                         .arg(timers.isCycled(handle) ? "" : " once")
                         .arg(slot.interval)
                         .arg(slot.cycled ? "" : " once");
        if (timers.isRunning(handle) != slot.check.has_value())
            found << QStringLiteral("the check of line %1 is %2running")
                         .arg(line)
                         .arg(slot.check ? "not " : "");
    }
    if (m_form->selectedLine() != m_selected)
        found << QStringLiteral("line %1 is selected, not %2")
                     .arg(m_form->selectedLine())
                     .arg(m_selected);
    compareEditor(found);
    // A firing on the share fills an empty log field once the share has answered.
    bool mayBeFilled = false;
    for (int line = 0; line < SlotCount; ++line)
        mayBeFilled = mayBeFilled || (m_logField.isEmpty() && mayHaveAnswered(line));
    const QString logField = m_form->edLogName->text();
    if (logField != m_logField && !(mayBeFilled && logField == QLatin1String("Quillstead")))
        found << QStringLiteral("the log file field holds \"%1\", not \"%2\"")
                     .arg(logField, m_logField);
    if (m_form->cbAutoTray->isChecked() != m_autoTray)
        found << QStringLiteral("Autotray is %1checked").arg(m_autoTray ? "un" : "");

    QStringList notices;
    for (int row = 0; row < m_frmMsg->lxMsg->count(); ++row) {
        const QString text = m_frmMsg->lxMsg->item(row)->text();
        notices << text.mid(text.indexOf(QStringLiteral("   ")) + 3);
    }
    if (sortedLines(notices) != sortedLines(m_notices))
        found << QStringLiteral("the notification window lists [%1], not [%2]")
                     .arg(notices.join(QStringLiteral(" | ")),
                          m_notices.join(QStringLiteral(" | ")));
    if (shownWindows() != sortedLines(m_windows))
        found << QStringLiteral("the windows on show are [%1], not [%2]")
                     .arg(shownWindows().join(u' '), sortedLines(m_windows).join(u' '));
    if (!m_errors.isEmpty())
        found << QStringLiteral("error reports: ") + m_errors.join(QStringLiteral(" | "));
    if (withLogs)
        compareLogs(found);
    return found;
}

void RandomStoryTest::compareSettingsFile(QStringList& found) const
{
    QFile file(m_settingsFile);
    if (!m_file.exists()) {
        if (file.exists())
            found << QStringLiteral("the settings file was written");
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return found << QStringLiteral("the settings file cannot be read"), void();
    const QByteArray bytes = file.readAll();
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!bytes.endsWith('\n'))
        found << QStringLiteral("the settings file does not end with a line break");
    else
        lines.removeLast();
    const QList<std::pair<QString, Expected>> expected = m_file.lines();
    for (qsizetype i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        const QString actual = i < lines.size() ? lines[i] : QStringLiteral("<no line>");
        if (i >= expected.size()) {
            found << QStringLiteral("settings file line %1 is \"%2\", beyond the last expected")
                         .arg(i + 1)
                         .arg(actual);
            return;
        }
        const auto& [prefix, value] = expected[i];
        if (!actual.startsWith(prefix) || !value.matches(actual.mid(prefix.size()))) {
            found << QStringLiteral("settings file line %1 is \"%2\", not %3%4")
                         .arg(i + 1)
                         .arg(actual, prefix, value.describe());
            return;
        }
    }
}

void RandomStoryTest::compareEditor(QStringList& found) const
{
    const EditorModel& e = m_editor;
    const auto text = [&](const char* name, const QString& expected) {
        const QString actual = control<QLineEdit>(name)->text();
        if (actual != expected)
            found << QStringLiteral("%1 holds \"%2\", not \"%3\"")
                         .arg(QLatin1String(name), actual, expected);
    };
    const auto box = [&](const char* name, bool expected) {
        if (control<QCheckBox>(name)->isChecked() != expected)
            found << QStringLiteral("%1 is %2checked")
                         .arg(QLatin1String(name))
                         .arg(expected ? "un" : "");
    };
    text("edEventName", e.name);
    box("cbAutoStart", e.autoStart);
    text("edFileName", e.fileName);
    const QList<QRadioButton*> modes = control("rbFileExists")->findChildren<QRadioButton*>();
    if (!modes.at(e.checkMode)->isChecked())
        found << QStringLiteral("the check mode is not %1").arg(e.checkMode);
    text("edAction", e.action);
    text("edPeriod", e.period);
    box("cbMessageBox", e.messageBox);
    box("cbCycled", e.cycled);
    text("edPlayName", e.playName);
    const QString lastCheck = control<QLabel>("lbLastCheck")->text();
    if (!e.lastCheck.matches(lastCheck))
        found << QStringLiteral("the latest check reads \"%1\", not %2")
                     .arg(lastCheck, e.lastCheck.describe());
    if (e.marked && control("sbSave")->font().bold() != *e.marked)
        found << QStringLiteral("the Save button looks %1").arg(*e.marked ? "clean" : "modified");

    if (QApplication::activeWindow() == m_form.get()) {
        const QWidget* focused = m_form->focusWidget();
        const Focus focus = focused == list()                          ? Focus::List
                            : focused == m_form->edLogName             ? Focus::LogField
                            : control("Panel1")->isAncestorOf(focused) ? Focus::Editor
                                                                       : Focus::Other;
        if (focus != m_focus)
            found << QStringLiteral("the focus is on %1")
                         .arg(focused ? focused->objectName() : QStringLiteral("nothing"));
    }
}

// The log files the story's fields name: each holds the lines of its firings, in any order,
// since checks that end together write in the order they end.
void RandomStoryTest::compareLogs(QStringList& found) const
{
    QStringList names = m_logNames;
    names.replace(names.indexOf(QString()), QStringLiteral("Quillstead"));
    for (const QString& name : names) {
        const QString path = logPath(name);
        QFile file(path);
        const bool expected = m_logs.count(path) > 0;
        if (file.exists() != expected) {
            found << QStringLiteral("the log %1 is %2there").arg(path).arg(expected ? "not " : "");
            continue;
        }
        if (!expected || !file.open(QIODevice::ReadOnly))
            continue;
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                lines << QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line)
                             .section(u',', 2);
        }
        if (sortedLines(lines) != sortedLines(m_logs.at(path)))
            found << QStringLiteral("the log %1 holds\n  %2\nnot\n  %3")
                         .arg(path, lines.join(QStringLiteral("\n  ")),
                              m_logs.at(path).join(QStringLiteral("\n  ")));
    }
}

QStringList RandomStoryTest::shownWindows() const
{
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != m_form.get())
            names << (window->objectName().isEmpty()
                          ? QString::fromLatin1(window->metaObject()->className())
                          : window->objectName());
    }
    return sortedLines(names);
}

QWidget* RandomStoryTest::shownWindow(const char* name) const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QLatin1String(name))
            return window;
    }
    return nullptr;
}

void RandomStoryTest::fail(const QString& what)
{
    if (!m_failure.isEmpty())
        return;
    QStringList history(m_history.begin(), m_history.end());
    m_failure = QStringLiteral("seed %1 (STORY_SEED=%1 replays the story; the share's answers may "
                               "land at other actions), action %2:\n%3\nthe last actions:\n%4")
                    .arg(m_seed)
                    .arg(m_action)
                    .arg(what, history.join(u'\n'));
}

QTEST_MAIN(RandomStoryTest)
#include "tst_randomstory.moc"
