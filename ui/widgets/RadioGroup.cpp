// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

// Places one radio button per item in a row and gives each its list position as its id in the
// button group, so reading, setting and fetching all count from 0.
RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent)
    , m_buttons(new QButtonGroup(this))
{
    for (int index = 0; index < items.size(); ++index)
        m_buttons->addButton(new QRadioButton(items.at(index), this), index);
    // A new choice toggles two buttons, one off and one on; passing on only the second reports it
    // once.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT click();
    });
}

int RadioGroup::itemIndex() const
{
    // This is -1 while no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    item(index)->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const
{
    return static_cast<QRadioButton*>(m_buttons->button(index));
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    // The items share the width below the caption in equal columns.
    const QList<QAbstractButton*> buttons = m_buttons->buttons();
    const int top = fontMetrics().height() + 1;
    // With a width of 310 and three items, columns are 100 wide and the buttons, 96 wide, start at
    // 8, 108 and 208.
    const int columnWidth = (width() - 10) / int(buttons.size());
    for (int index = 0; index < buttons.size(); ++index)
        buttons.at(index)->setGeometry(8 + index * columnWidth, top, columnWidth - 4,
                                       height() - top - 3);
}
