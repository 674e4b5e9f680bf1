// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tray/DBusMenu.h"

#include <QAction>
#include <QDBusMetaType>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

// Turns a menu's actions into the answers a panel asks for over D-Bus, and a panel's click back
// into a triggered action. Requests for the layout or for properties look the action up by id
// through properties(); clicks arrive in Event(), singly or by way of EventGroup(). Ids are
// positions in the menu's current action list, so they shift when an action is inserted or
// removed. The event filter then raises the revision and announces it, so that panels know to
// fetch the layout again.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout)
{
    argument.beginStructure();
    argument << layout.id << layout.properties << layout.children;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout)
{
    argument.beginStructure();
    // Has to read the fields in the order they are written, which also gives the type its D-Bus
    // signature, (ia{sv}av).
    argument >> layout.id >> layout.properties >> layout.children;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

DBusMenu::DBusMenu(QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
{
    // A changed menu makes panels that show it ask again.
    menu->installEventFilter(this);
}

void DBusMenu::registerTypes()
{
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<QList<DBusMenuItem>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    // A list's signature is built from its element's, so the element types need registering as
    // well.
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
}

QString DBusMenu::label(const QString& text)
{
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        // "&Quit" becomes "_Quit" and "Cut && Paste" becomes "Cut & Paste". An '&' at the very end
        // has nothing to mark and stays as it is.
        if (c == u'&' && i + 1 < text.size()) {
            c = text.at(++i);
            if (c != u'&')
                label += u'_';
        }
        // A real underscore is doubled, or the panel would take it for a mnemonic: "my_file"
        // becomes "my__file".
        if (c == u'_')
            label += u'_';
        label += c;
    }
    return label;
}

QString DBusMenu::textDirection() const
{
    return QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QAction* DBusMenu::action(int id) const
{
    // Id 3 is the action at index 2. The root, an id past the end and a menu already destroyed all
    // give null.
    if (!m_menu || id < 1 || id > m_menu->actions().size())
        return nullptr;
    return m_menu->actions().at(id - 1);
}

// Only what differs from the protocol's defaults is sent.
QVariantMap DBusMenu::properties(int id, const QStringList& names) const
{
    QVariantMap properties;
    if (id == 0) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (const QAction* item = action(id)) {
        if (item->isSeparator())
            properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        else
            properties.insert(QStringLiteral("label"), label(item->text()));
        if (!item->isEnabled())
            properties.insert(QStringLiteral("enabled"), false);
        if (!item->isVisible())
            properties.insert(QStringLiteral("visible"), false);
    }
    // An empty list asks for every property. With names {"enabled"}, an enabled item gives an
    // empty map, which the panel reads as the default.
    if (!names.isEmpty())
        properties.removeIf([&](const auto& property) { return !names.contains(property.key()); });
    return properties;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                         DBusMenuLayout& layout)
{
    layout = {parentId, properties(parentId, propertyNames), {}};
    // The menu is flat, so only the root has children, and a depth of 1 gives the same as an
    // unlimited -1. Depth 0 asks for the root alone.
    if (parentId == 0 && recursionDepth != 0 && m_menu) {
        for (int id = 1; id <= m_menu->actions().size(); ++id)
            layout.children.append(QDBusVariant(
                QVariant::fromValue(DBusMenuLayout{id, properties(id, propertyNames), {}})));
    }
    return m_revision;
}

QList<DBusMenuItem> DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                 const QStringList& propertyNames)
{
    QList<DBusMenuItem> items;
    // Unknown ids are left out, so the answer may be shorter than the question.
    for (int id : ids)
        if (knows(id))
            items.append({id, properties(id, propertyNames)});
    return items;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    QAction* item = action(id);
    // Checked here again, as the panel may still be drawing an older layout in which the item was
    // enabled.
    if (eventId != QLatin1String("clicked") || !item || item->isSeparator() || !item->isEnabled())
        return;
    // After the reply: the item may open a window or end the tool.
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
}

QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent>& events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        // A known item that ignores the event, such as a separator, is no id error.
        if (knows(event.id))
            Event(event.id, event.eventId, event.data, event.timestamp);
        else
            idErrors.append(event.id);
    }
    return idErrors;
}

// The menu is always up to date: nothing to refresh before it opens.
bool DBusMenu::AboutToShow(int)
{
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    idErrors.clear();
    for (int id : ids)
        if (!knows(id))
            idErrors.append(id);
    return {};
}

bool DBusMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        // Raised before it is sent, so the signal carries the number GetLayout will answer: the
        // first change sends 2. Parent 0 declares the whole menu changed.
        Q_EMIT LayoutUpdated(++m_revision, 0);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
