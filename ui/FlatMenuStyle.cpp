#include "ui/FlatMenuStyle.h"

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
