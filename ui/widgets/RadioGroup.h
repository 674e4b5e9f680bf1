// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons side by side; the selected one is known by its number.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

Q_SIGNALS:
    // The selection changed, by the user or by code.
    void click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup* m_buttons;
};
