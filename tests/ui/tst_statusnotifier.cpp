// SPDX-License-Identifier: GPL-3.0-or-later

// The tray on a D-Bus notification area, on a private session bus (the test runs under
// dbus-run-session): a watcher of the test's own comes, goes and comes back as a panel does, and
// the test calls the item and its menu as a panel would.
#include "MainWindowFixture.h"
#include "monitor/MonitorState.h"
#include "ui/style/Pictures.h"
#include "ui/tray/DBusMenu.h"
#include "ui/tray/TrayIcon.h"
#include "ui/windows/MainWindow.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// A StatusNotifierWatcher on a connection of its own, so that dropping the connection is, to
// the bus and to the tool, the end of the panel's process.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    FakeWatcher(const QString& name, bool host)
        : m_name(name)
        , m_host(host)
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
        if (!m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportScriptableContents |
                                      QDBusConnection::ExportAllProperties) ||
            !m_bus.registerService(WatcherService))
            qFatal("the watcher could not take its name: %s",
                   qPrintable(m_bus.lastError().message()));
    }
    ~FakeWatcher() override { crash(); }

    void crash()
    {
        // The connection closes with its last reference.
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }

    bool hostRegistered() const
    {
        calls.append(QStringLiteral("asked"));
        return m_host;
    }
    void setHost(bool host)
    {
        m_host = host;
        if (host)
            Q_EMIT StatusNotifierHostRegistered();
        else
            Q_EMIT StatusNotifierHostUnregistered();
    }

    // What the tool did: "asked" whether there is a host, or the service it registered.
    mutable QStringList calls;
    QStringList items() const
    {
        QStringList items = calls;
        items.removeAll(QStringLiteral("asked"));
        return items;
    }

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) { calls.append(service); }

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();

private:
    QString m_name;
    bool m_host;
    QDBusConnection m_bus;
};

// Counts a D-Bus signal.
class Counter : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public Q_SLOTS:
    void add() { ++count; }
};

// A menu item as a panel reads it from GetLayout.
struct MenuItem
{
    int id = 0;
    QVariantMap properties;
    QList<MenuItem> children;
};

MenuItem readItem(const QDBusArgument& argument)
{
    MenuItem item;
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.append(readItem(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return item;
}

// The pixels of the size x size picture of an IconPixmap value, as a panel decodes them: ARGB
// in network byte order.
QImage readPicture(const QDBusArgument& argument, int size)
{
    QImage found;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        if (width != size || height != size || bytes.size() != size * size * 4)
            continue;
        found = QImage(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                found.setPixel(x, y,
                               qFromBigEndian<quint32>(bytes.constData() + 4 * (y * size + x)));
    }
    argument.endArray();
    return found;
}

QImage picture(bool lit, int size = 32)
{
    return dishImage(size, lit).convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class StatusNotifierTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsTheWatcher();
    void itemAsPanelsReadIt();
    void clicksOverDBus();
    void menuOverDBus_data();
    void menuOverDBus();
    void labels_data();
    void labels();
    void stateOverDBus();

private:
    // Calls the tool's object at path as a panel does and waits for the answer.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    // Sends the call and runs the event loop until the tool ends; -1 when it does not within
    // ten seconds.
    int callUntilEnd(const QString& path, const QString& interface, const QString& method,
                     const QVariantList& arguments);
    QVariant property(const QString& name);
    // The title and the text of the ToolTip property, as a panel decodes them.
    QStringList toolTip();
    // Whether the main window's tray has come to show on a new watcher of the test's.
    bool showOnAWatcher();

    QString m_item;
    std::unique_ptr<FakeWatcher> m_watcher;
    int m_watchers = 0;
};

void StatusNotifierTest::init()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run under dbus-run-session");
    MainWindowFixture::init();
    m_item = QDBusConnection::sessionBus().baseService();
}

void StatusNotifierTest::cleanup()
{
    m_watcher.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    MainWindowFixture::cleanup();
}

QDBusMessage StatusNotifierTest::call(const QString& path, const QString& interface,
                                      const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_item, path, interface, method);
    message.setArguments(arguments);
    // Another connection, as a panel's: the tool answers from its event loop.
    QDBusPendingCall pending =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"))
            .asyncCall(message);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
        return {};
    return pending.reply();
}

int StatusNotifierTest::callUntilEnd(const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_item, path, interface, method);
    message.setArguments(arguments);
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"))
        .asyncCall(message);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(10000);
    return QCoreApplication::exec();
}

QVariant StatusNotifierTest::property(const QString& name)
{
    const QDBusMessage reply = call(QStringLiteral("/StatusNotifierItem"), Properties,
                                    QStringLiteral("Get"), {ItemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QStringList StatusNotifierTest::toolTip()
{
    const auto tip = property(QStringLiteral("ToolTip")).value<QDBusArgument>();
    if (tip.currentSignature() != QStringLiteral("(sa(iiay)ss)"))
        return {};
    QString iconName, title, text;
    tip.beginStructure();
    tip >> iconName;
    tip.beginArray();
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return {title, text};
}

bool StatusNotifierTest::showOnAWatcher()
{
    m_watcher = std::make_unique<FakeWatcher>(QStringLiteral("watcher%1").arg(++m_watchers), true);
    return QTest::qWaitFor(
        [&] { return m_watcher->items() == QStringList{m_item} && form()->RxTray->hasArea(); },
        10000);
}

// No watcher at start: Qt's icon, with no area under offscreen. Each watcher that comes gets the
// item, and Qt's icon goes; each that goes takes the area with it, and a hidden window comes back.
void StatusNotifierTest::followsTheWatcher()
{
    TForm1& form = *this->form();
    TrayIcon& tray = *form.RxTray;
    QSignalSpy areas(&tray, &TrayIcon::areaChanged);
    QTRY_VERIFY(tray.findChild<QSystemTrayIcon*>());
    auto* qtIcon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(qtIcon->isVisible());
    QVERIFY(!tray.hasArea());

    auto watcher = std::make_unique<FakeWatcher>(QStringLiteral("first"), true);
    QTRY_COMPARE(watcher->calls, (QStringList{"asked", m_item}));
    QTRY_VERIFY(tray.hasArea());
    QVERIFY(!qtIcon->isVisible());
    form.hide();

    // The panel's process ends.
    watcher->crash();
    QTRY_VERIFY(form.isVisible());
    QVERIFY(!tray.hasArea());
    QVERIFY(qtIcon->isVisible());

    // A watcher whose host comes after it: the item registers once there is a host.
    watcher = std::make_unique<FakeWatcher>(QStringLiteral("second"), false);
    QTRY_COMPARE(watcher->calls, QStringList{"asked"});
    watcher->setHost(true);
    QTRY_COMPARE(watcher->calls, (QStringList{"asked", "asked", m_item}));
    QTRY_VERIFY(tray.hasArea());
    QVERIFY(form.isVisible());

    // The host leaves its watcher and comes back: the window shows, the item registers again.
    form.hide();
    watcher->setHost(false);
    QTRY_VERIFY(form.isVisible());
    QVERIFY(qtIcon->isVisible());
    watcher->setHost(true);
    QTRY_COMPARE(watcher->items(), (QStringList{m_item, m_item}));
    QTRY_VERIFY(tray.hasArea());
    QVERIFY(!qtIcon->isVisible());
    QCOMPARE(areas.count(), 5);
}

// What a panel reads: the item's description, the hint, the menu's path, the picture in its sizes
// and its blinking.
void StatusNotifierTest::itemAsPanelsReadIt()
{
    QVERIFY(showOnAWatcher());
    QCOMPARE(property(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
    QCOMPARE(property(QStringLiteral("Id")).toString(), QStringLiteral("quillstead"));
    QCOMPARE(property(QStringLiteral("Title")).toString(), QStringLiteral("Quillstead"));
    QCOMPARE(property(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(property(QStringLiteral("ItemIsMenu")), QVariant(false));
    QCOMPARE(property(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
             QStringLiteral("/StatusNotifierItem/Menu"));

    QCOMPARE(toolTip(), (QStringList{"Quillstead", "0 of 10 events armed"}));

    const auto pixmaps = property(QStringLiteral("IconPixmap")).value<QDBusArgument>();
    QCOMPARE(pixmaps.currentSignature(), QStringLiteral("a(iiay)"));
    QCOMPARE(readPicture(pixmaps, 32), picture(false));
    QCOMPARE(readPicture(property(QStringLiteral("IconPixmap")).value<QDBusArgument>(), 64),
             picture(false, 64));

    // Blinking: each step announces a new picture, and the panel reads the lit dish, then the
    // normal one once the blinking ends. The themed icon is the still picture's: a panel that
    // has it would draw it in place of the blinking.
    QCOMPARE(property(QStringLiteral("IconName")).toString(), QStringLiteral("quillstead"));
    Counter newIcons;
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"))
                .connect(m_item, QStringLiteral("/StatusNotifierItem"), ItemInterface,
                         QStringLiteral("NewIcon"), &newIcons, SLOT(add())));
    form()->setTrayAnimated(true);
    QTRY_VERIFY_WITH_TIMEOUT(newIcons.count >= 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        readPicture(property(QStringLiteral("IconPixmap")).value<QDBusArgument>(), 32),
        picture(true), 10000);
    QCOMPARE(property(QStringLiteral("IconName")).toString(), QString());
    form()->setTrayAnimated(false);
    QCOMPARE(readPicture(property(QStringLiteral("IconPixmap")).value<QDBusArgument>(), 32),
             picture(false));
    QCOMPARE(property(QStringLiteral("IconName")).toString(), QStringLiteral("quillstead"));
}

void StatusNotifierTest::clicksOverDBus()
{
    QVERIFY(showOnAWatcher());
    TForm1& form = *this->form();
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    // Long enough for two calls on a loaded machine.
    hints->setMouseDoubleClickInterval(10000);
    const auto restoreInterval = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });

    form.hide();
    const QString path = QStringLiteral("/StatusNotifierItem");
    QCOMPARE(call(path, ItemInterface, QStringLiteral("Activate"), {0, 0}).type(),
             QDBusMessage::ReplyMessage);
    QVERIFY(!form.isVisible());
    QCOMPARE(call(path, ItemInterface, QStringLiteral("Activate"), {0, 0}).type(),
             QDBusMessage::ReplyMessage);
    QVERIFY(form.isVisible());

    // A host that draws no menu asks the item to open it.
    QCOMPARE(call(path, ItemInterface, QStringLiteral("ContextMenu"), {10, 10}).type(),
             QDBusMessage::ReplyMessage);
    QTRY_VERIFY(form.pm2->isVisible());
    form.pm2->close();
}

void StatusNotifierTest::menuOverDBus_data()
{
    // Event is what Qt panels send, EventGroup what GTK ones do.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("label");
    for (const char* method : {"Event", "EventGroup"})
        for (const char* label : {"_Restore", "E_xit"})
            QTest::addRow("%s %s", method, label) << method << label;
}

void StatusNotifierTest::menuOverDBus()
{
    QFETCH(QString, method);
    QFETCH(QString, label);
    QVERIFY(showOnAWatcher());
    TForm1& form = *this->form();
    const QString path = QStringLiteral("/StatusNotifierItem/Menu");

    const QDBusMessage layout =
        call(path, MenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(layout.signature(), QStringLiteral("u(ia{sv}av)"));
    const MenuItem root = readItem(layout.arguments().at(1).value<QDBusArgument>());
    QCOMPARE(root.id, 0);
    QStringList items;
    int picked = -1;
    for (const MenuItem& item : root.children) {
        const QString type = item.properties.value(QStringLiteral("type")).toString();
        const QString text = item.properties.value(QStringLiteral("label")).toString();
        items.append(type == QLatin1String("separator") ? QStringLiteral("-") : text);
        if (text == label)
            picked = item.id;
    }
    QCOMPARE(items, (QStringList{"_Restore", "Event _list", "-", "_About", "-", "E_xit"}));
    QVERIFY(picked > 0);

    // Panels ask before they open the menu; nothing needs refreshing.
    const QDBusMessage before = method == QLatin1String("Event")
                                    ? call(path, MenuInterface, QStringLiteral("AboutToShow"), {0})
                                    : call(path, MenuInterface, QStringLiteral("AboutToShowGroup"),
                                           {QVariant::fromValue(QList<int>{0})});
    QCOMPARE(before.type(), QDBusMessage::ReplyMessage);

    QVariantList click = {picked, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)),
                          0u};
    if (method == QLatin1String("EventGroup")) {
        QDBusArgument group;
        group.beginArray(qMetaTypeId<DBusMenuEvent>());
        group << DBusMenuEvent{picked, QStringLiteral("clicked"), QDBusVariant(0), 0};
        group.endArray();
        click = {QVariant::fromValue(group)};
    }
    if (label == QLatin1String("E_xit")) {
        QCOMPARE(callUntilEnd(path, MenuInterface, method, click), 0);
    } else {
        form.hide();
        QCOMPARE(call(path, MenuInterface, method, click).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(form.isVisible());
    }
}

void StatusNotifierTest::labels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("mnemonic") << "E&xit"
                              << "E_xit";
    QTest::newRow("underscore") << "a_b &c"
                                << "a__b _c";
    QTest::newRow("ampersand") << "Save && &quit"
                               << "Save & _quit";
    QTest::newRow("trailing ampersand") << "More&"
                                        << "More&";
}

void StatusNotifierTest::labels()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(DBusMenu::label(text), label);
}

// The hint says what the state says, and an outage asks for attention while it lasts; each
// change is announced, as panels reread the hint and the status only then.
void StatusNotifierTest::stateOverDBus()
{
    QVERIFY(showOnAWatcher());
    QDBusConnection panel =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
    Counter toolTips, statuses;
    const QString path = QStringLiteral("/StatusNotifierItem");
    QVERIFY(panel.connect(m_item, path, ItemInterface, QStringLiteral("NewToolTip"), &toolTips,
                          SLOT(add())));
    QVERIFY(panel.connect(m_item, path, ItemInterface, QStringLiteral("NewStatus"), &statuses,
                          SLOT(add())));
    MonitorState& state = form()->monitor().state();
    const QString share = QStringLiteral("cannot read the folder of event 3: Input/output error.");

    state.setArmed(2, true);
    QTRY_COMPARE(toolTips.count, 1);
    QCOMPARE(toolTip(), (QStringList{"Quillstead", "1 of 10 events armed"}));
    QCOMPARE(property(QStringLiteral("Status")).toString(), QStringLiteral("Active"));

    state.failed(QStringLiteral("event 3 folder"), 2, share);
    QTRY_COMPARE(statuses.count, 1);
    QCOMPARE(property(QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
    QCOMPARE(toolTip(), (QStringList{"Quillstead", share + "\n1 of 10 events armed"}));

    state.succeeded(QStringLiteral("event 3 folder"));
    QTRY_COMPARE(statuses.count, 2);
    QCOMPARE(property(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(toolTip(), (QStringList{"Quillstead", "1 of 10 events armed"}));
    QCOMPARE(toolTips.count, 3);
    state.setArmed(2, false);
}

QTEST_MAIN(StatusNotifierTest)
#include "tst_statusnotifier.moc"
