// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>

// Gives every widget of class Widget the accessible interface Accessible, made from the widget,
// in place of Qt's own; called from the widget's constructor. With a screen reader listening, Qt
// may have built and kept its view of a base class's part while it was built, before the factory
// could know the widget; dropped, the next question gets this one.
template <typename Accessible, typename Widget>
void useOwnAccessible(Widget* widget)
{
    static const bool installed =
        (QAccessible::installFactory(
             [](const QString& className, QObject* object) -> QAccessibleInterface* {
                 auto* built = qobject_cast<Widget*>(object);
                 return built && className == QLatin1String(Widget::staticMetaObject.className())
                            ? new Accessible(built)
                            : nullptr;
             }),
         true);
    Q_UNUSED(installed)
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget);
    if (known && !dynamic_cast<Accessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}
