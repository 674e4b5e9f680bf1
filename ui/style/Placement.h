// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QRect>
#include <QSize>
#include <QString>

// A caption as it is read aloud: without its mnemonic marks ("&&" stands for one "&").
inline QString withoutMnemonic(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        text.append(caption.at(i));
    }
    return text;
}

// A control at its designed place, with its object name and the name assistive tools read,
// which may be given as a caption with its mnemonic mark.
template <typename Widget>
Widget* placed(Widget* widget, const QString& name, const QString& accessibleName,
               const QRect& place)
{
    widget->setObjectName(name);
    widget->setAccessibleName(withoutMnemonic(accessibleName));
    widget->setGeometry(place);
    return widget;
}

// The inside of a window designed at an outer size with a sizable frame of 4-pixel borders and a
// 19-pixel caption: on X11 the window manager draws the frame, so the window itself is only
// what lies inside it.
constexpr QSize insideOfFrame(int outerWidth, int outerHeight)
{
    constexpr int border = 4;
    constexpr int caption = 19;
    return {outerWidth - 2 * border, outerHeight - 2 * border - caption};
}

// The edge of a panel of the main window: one pixel wide.
inline void setPanelEdge(QFrame* frame, QFrame::Shape shape, QFrame::Shadow shadow)
{
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    frame->setLineWidth(1);
    frame->setMidLineWidth(0);
}
