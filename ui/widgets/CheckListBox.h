// SPDX-License-Identifier: GPL-3.0-or-later

// ui/widgets: the controls the windows are built of, and what screen readers see of them.

#pragma once

#include <QListWidget>

// A list whose lines each carry a check mark. Every real change of a mark by the user (a left
// click on the box, Space on the selected line, "+" and "-" for all lines) is reported once
// through stateChange. A change by code is not reported: setChecked says whether the mark
// changed, and the caller runs the reaction itself, so that its errors reach that caller.
// Setting a line's text removes its mark silently. Shift+F10, like the Menu key, asks for the
// context menu of the current line. Screen readers are told of every change of a mark and of
// the line that holds the focus.
class CheckListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int LineHeight = 13;

    explicit CheckListBox(QWidget* parent = nullptr);

    void addLine(const QString& text);
    void setLineText(int index, const QString& text);
    bool isChecked(int index) const;
    bool setChecked(int index, bool checked);

Q_SIGNALS:
    void stateChange(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void onItemChanged(QListWidgetItem* item);
    void setAllChecked(bool checked);
    void nameForScreenReaders(QListWidgetItem* line);
    void tellFocusedLine();

    bool m_silent = false;
};
