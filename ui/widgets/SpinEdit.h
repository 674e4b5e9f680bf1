// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

#include <limits>

class QToolButton;

// A number field that keeps free text: typing accepts digits, "+" and "-" only (anything
// else is refused with a beep), and the spin buttons and the Up and Down keys step the
// number the text holds by 1, without bounds. Text that is not a whole number steps from 0.
class SpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 15;
    // The numbers the stepping reaches.
    static constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    static constexpr qint64 Highest = std::numeric_limits<qint64>::max();

    explicit SpinEdit(QWidget* parent = nullptr);

    void stepBy(int steps);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

Q_SIGNALS:
    // A typed character was refused.
    void refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
