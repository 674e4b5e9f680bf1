// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/CheckListAccessible.h"

#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/OwnAccessible.h"
#include "ui/widgets/ShownText.h"

#include <QAccessibleWidget>
#include <QKeySequence>

#include <vector>

namespace {

class ListAccessible;

// A line of the list. Lines are only ever added, never taken out, so a line is its row.
class LineAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LineAccessible(const ListAccessible* list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    const ListAccessible* list() const { return m_list; }
    int row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName != toggleAction())
            return {};
        return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
    }

private:
    QListWidgetItem* line() const;

    const ListAccessible* m_list;
    int m_row;
};

class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(CheckListBox* list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }

    ~ListAccessible() override
    {
        for (QAccessible::Id id : m_lines)
            QAccessible::deleteAccessibleInterface(id);
    }

    CheckListBox* list() const { return static_cast<CheckListBox*>(widget()); }

    int childCount() const override { return list()->count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (int(m_lines.size()) <= index)
            m_lines.push_back(QAccessible::registerAccessibleInterface(
                new LineAccessible(this, int(m_lines.size()))));
        return QAccessible::accessibleInterface(m_lines[std::size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* line = dynamic_cast<const LineAccessible*>(child);
        return line && line->list() == this ? line->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QListWidgetItem* line = list()->itemAt(at);
        return line ? child(list()->row(line)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        return list()->hasFocus() ? child(list()->currentRow()) : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (focusChild())
            state.focused = false;
        return state;
    }

private:
    mutable std::vector<QAccessible::Id> m_lines;
};

bool LineAccessible::isValid() const
{
    return m_list->isValid() && m_row < m_list->childCount();
}

QWindow* LineAccessible::window() const
{
    return m_list->window();
}

QAccessibleInterface* LineAccessible::parent() const
{
    return const_cast<ListAccessible*>(m_list);
}

QListWidgetItem* LineAccessible::line() const
{
    return m_list->list()->item(m_row);
}

QString LineAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const QString name = line()->data(Qt::AccessibleTextRole).toString();
    return name.isEmpty() ? shownPart(line()->text()) : name;
}

QRect LineAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect place = m_list->list()->visualItemRect(line());
    return {m_list->list()->viewport()->mapToGlobal(place.topLeft()), place.size()};
}

QAccessible::State LineAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    const CheckListBox* list = m_list->list();
    const QListWidgetItem* here = line();
    state.invisible =
        !list->isVisible() || !list->viewport()->rect().intersects(list->visualItemRect(here));
    state.focusable = true;
    state.selectable = true;
    state.selected = here->isSelected();
    state.focused = list->hasFocus() && list->currentRow() == m_row;
    state.checkable = true;
    state.checked = here->checkState() == Qt::Checked;
    return state;
}

void LineAccessible::doAction(const QString& actionName)
{
    // Through the item, as a click on the box goes: the list reports it as the user's change.
    if (actionName == toggleAction() && isValid())
        line()->setCheckState(line()->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

void makeAccessible(CheckListBox* list)
{
    useOwnAccessible<ListAccessible>(list);
}
