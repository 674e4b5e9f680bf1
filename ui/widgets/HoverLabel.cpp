// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/HoverLabel.h"

// Turns the label's enter and leave events into signals, sent after QLabel has handled the event
// itself.
HoverLabel::HoverLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void HoverLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    Q_EMIT mouseEnter();
}

void HoverLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeave();
}
