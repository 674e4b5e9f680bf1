// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/FlatMenuStyle.h"

#include "ui/style/Contrast.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

// Paints the highlighted item of a menu or menu bar in layers and passes other elements to the
// base style. A selected, enabled item is filled, drawn by the base style as if unselected, then
// given a sunken shade and an outline. The underline hint comes from the application's style, not
// the base.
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
    // A lowered button in the selection's colours, its edge standing out from the menu around it.
    const QColor face = withReadableSelection(item->palette).color(QPalette::Highlight);
    QStyleOptionMenuItem plain = *item;
    // Without these flags the base style sees an unselected item, so it adds no highlight of its
    // own over the fill.
    plain.state &= ~(State_Selected | State_Sunken);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        plain.palette.setColor(role, item->palette.color(QPalette::HighlightedText));
    // A menu bar's item fills its place with the window colour.
    plain.palette.setColor(QPalette::Window, face);
    painter->fillRect(item->rect, face);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    QPalette shade = item->palette;
    shade.setColor(QPalette::Dark, face.darker(160));
    shade.setColor(QPalette::Light, face.lighter(160));
    // One pixel in, since the outline below takes the outermost ring.
    qDrawShadePanel(painter, item->rect.adjusted(1, 1, -1, -1), shade, true, 1);
    painter->save();
    painter->setPen(edgeColour(item->palette));
    // A one-pixel pen covers one pixel more than the rectangle's size each way: an item of 100 x
    // 20 needs 99 x 19.
    painter->drawRect(item->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

int FlatMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // This style must not be the application's own, or the call would come back here without end.
    if (hint == SH_UnderlineShortcut)
        return QApplication::style()->styleHint(hint, option, widget, returnData);
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
