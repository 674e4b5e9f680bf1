// SPDX-License-Identifier: GPL-3.0-or-later

// ui/style: how every window looks and reads: face, colours, styles, pictures, language.

#pragma once

#include <QList>
#include <QPointer>
#include <QProxyStyle>

// The style in use, with mnemonic underlines where desktops show them: in every caption while
// Alt is held, in a menu opened from the keyboard for as long as it is open, and in a menu bar
// worked with keys. Otherwise captions are plain. Installed for the whole application, it watches
// its keys and menus. It also draws the edge of every check box, radio button and text field again
// in a colour that stands out from the window and from the field's base, which a dark palette
// makes nearly alike.
class MnemonicStyle : public QProxyStyle
{
    Q_OBJECT

public:
    MnemonicStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAltHeld(bool held);

    bool m_altHeld = false;
    bool m_lastInputFromKeyboard = false;
    QList<QPointer<QObject>> m_keyboardMenus;
};
