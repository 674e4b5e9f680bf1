#pragma once

#include <QFrame>
#include <QRect>
#include <QString>

// A control at its designed place, with its object name and the name assistive tools read.
template <typename Widget>
Widget* placed(Widget* widget, const QString& name, const QString& accessibleName,
               const QRect& place)
{
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    widget->setGeometry(place);
    return widget;
}

// The edge of a panel of the main window: one pixel wide.
inline void setPanelEdge(QFrame* frame, QFrame::Shape shape, QFrame::Shadow shadow)
{
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    frame->setLineWidth(1);
    frame->setMidLineWidth(0);
}
