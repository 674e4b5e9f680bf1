#include "ui/CheckListBox.h"

CheckListBox::CheckListBox(QWidget* parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, &CheckListBox::onItemChanged);
}

void CheckListBox::addLine(const QString& text)
{
    m_silent = true;
    auto* line = new QListWidgetItem(text, this);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(Qt::Unchecked);
    m_silent = false;
}

void CheckListBox::setLineText(int index, const QString& text)
{
    m_silent = true;
    item(index)->setText(text);
    item(index)->setCheckState(Qt::Unchecked);
    m_silent = false;
}

bool CheckListBox::isChecked(int index) const
{
    return item(index)->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked)
{
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::onItemChanged(QListWidgetItem* changed)
{
    if (!m_silent)
        Q_EMIT stateChange(row(changed));
}
