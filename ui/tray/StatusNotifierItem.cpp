// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tray/StatusNotifierItem.h"

#include "ui/tray/DBusMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QMenu>
#include <QtEndian>

namespace {
// Shows the tool's icon on the session bus and keeps track of whether a panel displays it. The
// setters store a value and then signal the change, upon which panels read the properties again.
// Host tracking starts in watch(): a new watcher or a change of its hosts leads to askHost(),
// whose answer either goes on to registerWith() or straight to setHasHost(). Both calls are
// asynchronous and share the counter m_question, so an answer counts only while nothing newer has
// happened.
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString MenuPath = QStringLiteral("/StatusNotifierItem/Menu");

QList<ItemPixmap> pixmaps(const QIcon& icon)
{
    QList<ItemPixmap> pixmaps;
    // One picture for each size the icon names; an icon that names none gives an empty list.
    for (const QSize& size : icon.availableSizes()) {
        // The ratio of 1.0 keeps high-resolution screens from enlarging the picture. It may still
        // come out smaller than asked, so the image's own size is used from here on.
        const QImage image =
            icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ItemPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes a pixel: 22 by 22 takes 1936. The cast comes first so that the product is not
        // computed in int.
        pixmap.pixels.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                qToBigEndian<quint32>(line[x], out++);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}
} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const ItemPixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ItemPixmap& pixmap)
{
    argument.beginStructure();
    // Same order as in the writing operator; the signature is (iiay).
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ItemToolTip& tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ItemToolTip& tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(const QString& title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
    // The types must be known before the object is exported, since its properties are sent with
    // them.
    qDBusRegisterMetaType<ItemPixmap>();
    qDBusRegisterMetaType<QList<ItemPixmap>>();
    qDBusRegisterMetaType<ItemToolTip>();
    DBusMenu::registerTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.registerObject(ItemPath, this, QDBusConnection::ExportScriptableContents)) {
        // Set to false rather than left empty, so that TrayIcon stops waiting for the bus and
        // turns to Qt's icon. No signal is needed, as nobody can be connected yet.
        m_hasHost = false;
        return;
    }
    watch();
}

QDBusObjectPath StatusNotifierItem::menuPath() const
{
    // A D-Bus object path cannot be empty, so "/" stands for no menu.
    return QDBusObjectPath(m_dbusMenu ? MenuPath : QStringLiteral("/"));
}

void StatusNotifierItem::setIcon(const QIcon& icon, const QString& themeName)
{
    m_iconName = themeName;
    m_pixmaps = pixmaps(icon);
    // Sent last, so that a panel asking at once gets the new name and pictures. There is no
    // comparison with the old icon: each step of the blinking signals.
    Q_EMIT NewIcon();
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    Q_EMIT NewToolTip();
}

QString StatusNotifierItem::status() const
{
    return m_needsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

void StatusNotifierItem::setNeedsAttention(bool needsAttention)
{
    if (needsAttention == m_needsAttention)
        return;
    m_needsAttention = needsAttention;
    Q_EMIT NewStatus(status());
}

void StatusNotifierItem::setMenu(QMenu* menu)
{
    m_menu = menu;
    // Leaves the bus as it goes.
    delete m_dbusMenu;
    // Cleared before the early return below, or menuPath() would go on offering a deleted menu.
    // The old object also has to be gone first, as a path in use cannot be registered again.
    m_dbusMenu = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!menu || !bus.isConnected())
        return;
    m_dbusMenu = new DBusMenu(menu, this);
    bus.registerObject(MenuPath, m_dbusMenu, QDBusConnection::ExportScriptableContents);
}

void StatusNotifierItem::Activate(int, int)
{
    Q_EMIT activated();
}

// A middle click and the wheel mean nothing here.
void StatusNotifierItem::SecondaryActivate(int, int) {}
void StatusNotifierItem::Scroll(int, const QString&) {}

// For a host that draws no menu of its own.
void StatusNotifierItem::ContextMenu(int x, int y)
{
    if (m_menu)
        m_menu->popup(QPoint(x, y));
}

void StatusNotifierItem::watch()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* watcher = new QDBusServiceWatcher(WatcherService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // An owner means a watcher has appeared or replaced another; an empty one means it
                // has left the bus.
                if (!owner.isEmpty()) {
                    askHost();
                    return;
                }
                // Makes answers still on their way from the lost watcher stale, so that none of
                // them can report a host again.
                ++m_question;
                m_registeredWith.clear();
                setHasHost(false);
            });
    // A host may come and go while its watcher stays.
    for (const char* change : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(WatcherService, WatcherPath, WatcherService, QLatin1String(change), this,
                    SLOT(askHost()));
    // A watcher that is already running sends no signal about it, so the first question is asked
    // here.
    askHost();
}

void StatusNotifierItem::askHost()
{
    const quint64 question = ++m_question;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // If question 4 is still open when a host signal asks question 5, the answer to 4
                // is dropped here.
                if (question != m_question)
                    return;
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // An error, as when no watcher is on the bus, counts as no host.
                const bool hasHost = reply.isValid() && reply.value().variant().toBool();
                // The watcher answers under its own name: a new one learns of the item too.
                const QString watcher = reply.reply().service();
                // Registers on the first answer, when m_hasHost is still empty, after a time
                // without a host, and when another watcher has taken over. A second host on the
                // same watcher changes nothing.
                if (hasHost && (m_hasHost != true || watcher != m_registeredWith))
                    registerWith(watcher);
                else
                    setHasHost(hasHost);
            });
}

void StatusNotifierItem::registerWith(const QString& watcher)
{
    // Takes a number of its own, so that a host change during the registration overrides its
    // answer. The call goes to the unique name, and so to the very watcher that answered.
    const quint64 question = ++m_question;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage registration = QDBusMessage::createMethodCall(
        watcher, WatcherPath, WatcherService, QStringLiteral("RegisterStatusNotifierItem"));
    registration << bus.baseService();
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(registration), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question, watcher](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (question != m_question)
                    return;
                // A watcher that refuses the item leaves it nowhere.
                const bool registered = !call->isError();
                m_registeredWith = registered ? watcher : QString();
                // Only an accepted registration reports a host, so TrayIcon keeps Qt's icon up
                // until then.
                setHasHost(registered);
            });
}

void StatusNotifierItem::setHasHost(bool hasHost)
{
    // An empty value equals neither true nor false, so the first answer is announced even when it
    // is false.
    if (m_hasHost == hasHost)
        return;
    // Stored before the signal, because TrayIcon::recheckArea() reads hasHost() instead of the
    // argument.
    m_hasHost = hasHost;
    Q_EMIT hostChanged(hasHost);
}
