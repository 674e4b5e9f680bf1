// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/FlatMenuStyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

void FlatMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const bool highlighted = item && (element == CE_MenuItem || element == CE_MenuBarItem) &&
                             item->menuItemType != QStyleOptionMenuItem::Separator &&
                             (item->state & State_Selected) && (item->state & State_Enabled);
    if (!highlighted) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem plain = *item;
    plain.state &= ~(State_Selected | State_Sunken);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    qDrawShadePanel(painter, item->rect, item->palette, true, 1);
}

int FlatMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_UnderlineShortcut)
        return QApplication::style()->styleHint(hint, option, widget, returnData);
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
