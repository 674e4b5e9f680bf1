#pragma once

#include <QListWidget>

// A list whose lines each carry a check mark. Every real change of a mark, by the user or by
// code, is reported once through stateChange; setting a mark to its current value reports
// nothing, and setting a line's text removes its mark silently.
class CheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CheckListBox(QWidget* parent = nullptr);

    void addLine(const QString& text);
    void setLineText(int index, const QString& text);
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);

Q_SIGNALS:
    void stateChange(int index);

private:
    void onItemChanged(QListWidgetItem* item);

    bool m_silent = false;
};
