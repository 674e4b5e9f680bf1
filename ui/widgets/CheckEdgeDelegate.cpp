// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/CheckEdgeDelegate.h"

#include "ui/style/Contrast.h"
#include "ui/widgets/ShownText.h"

#include <QApplication>
#include <QPainter>

void CheckEdgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem line = option;
    line.palette = withReadableSelection(option.palette);
    QStyledItemDelegate::paint(painter, line, index);
    initStyleOption(&line, index);
    if (!(line.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect box =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &line, option.widget);
    const QPalette& palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(standingOut(palette.color(QPalette::Mid), palette.color(QPalette::Base),
                                palette.color(QPalette::Text), PartContrast));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}

void CheckEdgeDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The style lays out the whole text to elide it.
    option->text = shownPart(option->text);
}
