// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStyledItemDelegate>

// Draws a line of an item view as the style does, with an edge around its check box taken from
// the palette so that it stands out from the view's base on a dark palette as on a light one: a
// style may draw that edge from the window colour, which on a dark palette is hardly apart from
// the base. A selected line's highlight is taken darker or lighter as far as its text needs, and
// a line shows the beginning of a long text only (shownPart).
class CheckEdgeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
