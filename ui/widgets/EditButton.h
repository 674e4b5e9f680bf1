// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

class QToolButton;

// A text field with a picker button at its right end. Clicking the button or pressing
// Alt+Down in the field reports buttonClick; the field takes typed text as usual, on one line.
// A field that takes dropped files reports a file dropped from a file manager and refuses every
// other drop, text included.
class EditButton : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 22;

    EditButton(const QIcon& picture, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    void setTakesDroppedFiles(bool on) { m_takesDroppedFiles = on; }

Q_SIGNALS:
    void buttonClick();
    // The focus went to another control of the window (not to a popup or another window).
    void exited();
    // The path of the one local file dropped onto the field (droppedFile).
    void fileDropped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Accepts the drag when it names one local file and gives that file's path; refuses it
    // otherwise and gives an empty path.
    QString takeFile(QDropEvent* event) const;

    QToolButton* m_button;
    bool m_takesDroppedFiles = false;
};
