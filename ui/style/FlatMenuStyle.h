// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

// Menus and menu bars drawn flat: the highlighted item looks like a lowered button in the
// selection's colours, edged so that it stands out from the menu on a light palette as on a dark
// one. Their mnemonic underlines come and go as the application's style has them.
class FlatMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
