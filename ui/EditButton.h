#pragma once

#include <QLineEdit>

class QToolButton;

// A text field with a picker button at its right end. Clicking the button or pressing
// Alt+Down in the field reports buttonClick; the field takes typed text as usual, on one line.
class EditButton : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 22;

    EditButton(const QPixmap& picture, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

Q_SIGNALS:
    void buttonClick();
    // The focus went to another control of the window (not to a popup or another window).
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
};
