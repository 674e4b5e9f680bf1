// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QKeySequence>

// A flat button that takes no focus: no edge at rest, a raised edge under the mouse, a lowered
// one while pressed. Its picture sits left of the caption, `spacing` pixels apart, the pair
// centred. The caption is drawn in the button's font and ButtonText colour.
class FlatButton : public QAbstractButton
{
    Q_OBJECT

public:
    FlatButton(const QString& text, const QIcon& picture, int spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Names the keyboard's way to the button in its tooltip: "Save (Alt+S)". A caption with a
    // mnemonic names its own.
    void setShortcutTip(const QKeySequence& keys);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_picture;
    QSize m_pictureSize;
    int m_spacing;
};
