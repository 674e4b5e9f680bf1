// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/CheckListBox.h"

#include "ui/widgets/CheckEdgeDelegate.h"
#include "ui/widgets/CheckListAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {
// The mark last seen for a line. itemChanged also comes for text and flag changes and may come
// for an unchanged mark; comparing with this keeps each report to one real change.
constexpr int SeenMarkRole = Qt::UserRole + 1;
} // namespace

CheckListBox::CheckListBox(QWidget* parent)
    : QListWidget(parent)
{
    makeAccessible(this);
    setUniformItemSizes(true);
    setItemDelegate(new CheckEdgeDelegate(this));
    // Clicks on the box and Space reach us through the model as itemChanged.
    connect(this, &QListWidget::itemChanged, this, &CheckListBox::onItemChanged);
}

void CheckListBox::addLine(const QString& text)
{
    auto* line = new QListWidgetItem(text);
    line->setFlags((line->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsUserTristate);
    line->setCheckState(Qt::Unchecked);
    line->setData(SeenMarkRole, false);
    line->setSizeHint(QSize(0, LineHeight));
    addItem(line);
    nameForScreenReaders(line);
}

// An empty line would be read as nothing at all; it is read as the empty slot it is.
void CheckListBox::nameForScreenReaders(QListWidgetItem* line)
{
    line->setData(Qt::AccessibleTextRole,
                  line->text().isEmpty() ? tr("Empty slot %1").arg(row(line) + 1) : QVariant());
}

void CheckListBox::setLineText(int index, const QString& text)
{
    const QScopedValueRollback silent(m_silent, true);
    QListWidgetItem* line = item(index);
    line->setCheckState(Qt::Unchecked);
    line->setText(text);
    nameForScreenReaders(line);
}

bool CheckListBox::isChecked(int index) const
{
    return item(index)->checkState() == Qt::Checked;
}

bool CheckListBox::setChecked(int index, bool checked)
{
    if (isChecked(index) == checked)
        return false;
    const QScopedValueRollback silent(m_silent, true);
    QListWidgetItem* line = item(index);
    line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

void CheckListBox::onItemChanged(QListWidgetItem* line)
{
    const bool checked = line->checkState() == Qt::Checked;
    if (line->data(SeenMarkRole).toBool() == checked)
        return;
    // Recorded before the report, so a reaction that changes the mark back is reported too.
    line->setData(SeenMarkRole, checked);
    // Screen readers hear of every change, the code's too, and before any reaction to it.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    event.setChild(row(line));
    QAccessible::updateAccessibility(&event);
    if (!m_silent)
        Q_EMIT stateChange(row(line));
}

void CheckListBox::setAllChecked(bool checked)
{
    for (int index = 0; index < count(); ++index) {
        if (setChecked(index, checked))
            Q_EMIT stateChange(index);
    }
}

void CheckListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    // Qt tells of the list's focus after this handler has run; the line that holds it is told of
    // next, so that it is the last word.
    QMetaObject::invokeMethod(this, &CheckListBox::tellFocusedLine, Qt::QueuedConnection);
}

void CheckListBox::tellFocusedLine()
{
    if (!hasFocus() || !currentItem())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(currentRow());
    QAccessible::updateAccessibility(&event);
}

void CheckListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The keyboard's other way to the context menu, beside the Menu key Qt already knows.
        const QListWidgetItem* line = currentItem();
        Q_EMIT customContextMenuRequested(line ? visualItemRect(line).center()
                                               : viewport()->rect().center());
    } else if (event->key() == Qt::Key_Plus) {
        setAllChecked(true);
    } else if (event->key() == Qt::Key_Minus) {
        setAllChecked(false);
    } else {
        QListWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
