// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/SpinEdit.h"

#include "ui/widgets/SpinEditAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Steps a number that is kept as text and filters what is typed into it. The arrow buttons and the
// Up and Down keys all end in stepBy, which reads the text, adds and writes the text back, so no
// second copy of the number can fall out of step. The filter sits in keyPressEvent alone; text
// that is pasted or set by code does not pass it, so stepBy must cope with text that is no number.
QToolButton* spinButton(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // A button held down sends clicked again and again, and each one is a step.
    button->setAutoRepeat(true);
    return button;
}

bool isNumberCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
           c == QLatin1Char('-');
}

} // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_up(spinButton(Qt::UpArrow, this))
    , m_down(spinButton(Qt::DownArrow, this))
{
    makeAccessible(this);
    m_up->setAccessibleName(tr("Up"));
    m_down->setAccessibleName(tr("Down"));
    setTextMargins(0, 0, ButtonWidth, 0);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void SpinEdit::stepBy(int steps)
{
    bool isNumber = false;
    qint64 value = text().toLongLong(&isNumber);
    // A number too large for qint64 also counts as no number and steps from 0.
    if (!isNumber)
        value = 0;
    // Moving the limit instead of the value keeps the test from overflowing: at Highest a step of
    // 1 asks whether Highest <= Highest - 1, and the number stays.
    if ((steps > 0 && value <= Highest - steps) || (steps < 0 && value >= Lowest - steps))
        value += steps;
    setText(QString::number(value));
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // Editing keys carry no text or a control character; those pass as they are.
    const QString typed = event->text();
    if (std::any_of(typed.begin(), typed.end(),
                    [](QChar c) { return c.isPrint() && !isNumberCharacter(c); })) {
        QApplication::beep();
        Q_EMIT refused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = height() - 2 * frame;
    const int x = width() - frame - ButtonWidth;
    m_up->setGeometry(x, frame, ButtonWidth, inner / 2);
    // The lower button takes the odd pixel: an inner height of 19 is split into 9 and 10.
    m_down->setGeometry(x, frame + inner / 2, ButtonWidth, inner - inner / 2);
}
