// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/FlatButton.h"

#include "ui/style/Placement.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

// Lays out a picture and a caption as one centred pair and draws an edge that follows the button's
// state. The picture's size is taken once, in the constructor, and sizeHint and paintEvent both
// count with it, the spacing and the caption's measured size, so the two must change together.
// Clicks, shortcuts and the down state come from QAbstractButton.
FlatButton::FlatButton(const QString& text, const QIcon& picture, int spacing, QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(picture)
    , m_pictureSize(picture.availableSizes().value(0))
    , m_spacing(spacing)
{
    // Comes before setShortcutTip, which reads the caption back through text().
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint on enter and leave; without it the raised edge would not follow the mouse.
    setAttribute(Qt::WA_Hover);
    if (const QKeySequence mnemonic = QKeySequence::mnemonic(text); !mnemonic.isEmpty())
        setShortcutTip(mnemonic);
}

void FlatButton::setShortcutTip(const QKeySequence& keys)
{
    setToolTip(QStringLiteral("%1 (%2)").arg(withoutMnemonic(text()),
                                             keys.toString(QKeySequence::NativeText)));
}

QSize FlatButton::sizeHint() const
{
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // Leaves 4 pixels on each side: a 16 pixel picture, spacing 4 and a 40 pixel caption ask for a
    // width of 68.
    return {m_pictureSize.width() + m_spacing + caption.width() + 8,
            qMax(m_pictureSize.height(), caption.height()) + 8};
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = isDown() || isChecked();
    if (pressed)
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
    else if (underMouse() && isEnabled())
        qDrawShadePanel(&painter, rect(), palette(), false, 1);

    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // Picture and caption move one pixel right and down together, so the content seems to sink
    // with the edge.
    const int shift = pressed ? 1 : 0;
    int x = (width() - (m_pictureSize.width() + m_spacing + caption.width())) / 2 + shift;
    m_picture.paint(
        &painter, QRect(QPoint(x, (height() - m_pictureSize.height()) / 2 + shift), m_pictureSize));
    x += m_pictureSize.width() + m_spacing;
    const QRect textRect(x, (height() - caption.height()) / 2 + shift, caption.width(),
                         caption.height());
    QStyleOption option;
    option.initFrom(this);
    // Either flag takes the "&" out of the drawn caption, so the width measured above fits both.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | mnemonic,
                          palette(), isEnabled(), text(), QPalette::ButtonText);
}
