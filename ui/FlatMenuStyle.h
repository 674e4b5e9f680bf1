#pragma once

#include <QProxyStyle>

// Menus and menu bars drawn flat: the highlighted item looks like a lowered button instead of
// a coloured bar.
class FlatMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
