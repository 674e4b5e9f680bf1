// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/CheckListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

namespace {
constexpr int LineCount = 4;

QList<int> checkedLines(const CheckListBox& list)
{
    QList<int> lines;
    for (int index = 0; index < list.count(); ++index)
        if (list.isChecked(index))
            lines.append(index);
    return lines;
}

QPoint checkBoxCentre(CheckListBox& list, int index)
{
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualItemRect(list.item(index));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

// The lines whose marks a screen reader reads as checked.
QList<int> checkedLinesAsRead(CheckListBox& list)
{
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&list);
    QList<int> lines;
    for (int index = 0; index < read->childCount(); ++index)
        if (read->child(index)->state().checked)
            lines.append(index);
    return lines;
}

// The names of the objects, from this one down, that say they have the focus.
QStringList focusedObjects(QAccessibleInterface* object)
{
    QStringList focused;
    if (object->state().focused)
        focused.append(object->text(QAccessible::Name));
    for (int index = 0; index < object->childCount(); ++index)
        focused += focusedObjects(object->child(index));
    return focused;
}
} // namespace

class CheckListBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_list = std::make_unique<CheckListBox>();
        for (int index = 0; index < LineCount; ++index)
            m_list->addLine(QStringLiteral("line %1").arg(index));
        m_list->resize(200, 120);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        m_list->setCurrentRow(2);
        m_reports.clear();
        connect(m_list.get(), &CheckListBox::stateChange, this,
                [this](int index) { m_reports.append(index); });
    }
    void cleanup() { m_list.reset(); }

    void changes_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QList<int>>("checkedBefore");
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QList<int>>("checkedAfter");
        const QList<int> none;
        const struct
        {
            const char* gesture;
            QList<int> before, reports, after;
        } rows[] = {
            {"left click on box 1", none, {1}, {1}},
            {"left click on box 1", {1}, {1}, none},
            {"left click on text 1", none, none, none},
            {"right click on box 1", none, none, none},
            {"Space", none, {2}, {2}},
            {"Space", {2}, {2}, none},
            {"+", {1}, {0, 2, 3}, {0, 1, 2, 3}},
            {"-", {0, 3}, {0, 3}, none},
            // A screen reader's way to flip a mark: the user's change, as a click is.
            {"Toggle action on line 1", none, {1}, {1}},
            {"Toggle action on line 1", {1}, {1}, none},
        };
        for (const auto& r : rows) {
            QStringList before;
            for (int index : r.before)
                before.append(QString::number(index));
            QTest::addRow("%s, checked before: %s", r.gesture, qPrintable(before.join(',')))
                << QString::fromLatin1(r.gesture) << r.before << r.reports << r.after;
        }
    }
    void changes()
    {
        QFETCH(QString, gesture);
        QFETCH(QList<int>, checkedBefore);
        QFETCH(QList<int>, reports);
        QFETCH(QList<int>, checkedAfter);
        for (int index : checkedBefore)
            m_list->setChecked(index, true);
        m_reports.clear();

        QWidget* viewport = m_list->viewport();
        const QRect line1 = m_list->visualItemRect(m_list->item(1));
        if (gesture == QLatin1String("left click on box 1"))
            QTest::mouseClick(viewport, Qt::LeftButton, {}, checkBoxCentre(*m_list, 1));
        else if (gesture == QLatin1String("right click on box 1"))
            QTest::mouseClick(viewport, Qt::RightButton, {}, checkBoxCentre(*m_list, 1));
        else if (gesture == QLatin1String("left click on text 1"))
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              QPoint(line1.right() - 5, line1.center().y()));
        else if (gesture == QLatin1String("Space"))
            QTest::keyClick(m_list.get(), Qt::Key_Space);
        else if (gesture == QLatin1String("+"))
            QTest::keyClick(m_list.get(), Qt::Key_Plus);
        else if (gesture == QLatin1String("-"))
            QTest::keyClick(m_list.get(), Qt::Key_Minus);
        else if (gesture == QLatin1String("Toggle action on line 1"))
            QAccessible::queryAccessibleInterface(m_list.get())
                ->child(1)
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::toggleAction());
        else
            QFAIL("unknown gesture");

        QCOMPARE(m_reports, reports);
        QCOMPARE(checkedLines(*m_list), checkedAfter);
        QCOMPARE(checkedLinesAsRead(*m_list), checkedAfter);
    }

    // Code that changes a mark runs the reaction itself: the list only says whether it changed.
    void codeChangesAreNotReported()
    {
        QVERIFY(m_list->setChecked(3, true));
        QVERIFY(!m_list->setChecked(3, true));
        QVERIFY(m_list->setChecked(3, false));
        QVERIFY(!m_list->setChecked(3, false));
        QCOMPARE(m_reports, QList<int>{});

        // The unreported change is remembered: the user's next toggle is a real change.
        QVERIFY(m_list->setChecked(2, true));
        QTest::keyClick(m_list.get(), Qt::Key_Space);
        QCOMPARE(m_reports, QList<int>{2});
        QCOMPARE(checkedLines(*m_list), QList<int>{});
    }

    // A reaction that takes the mark back from inside the report: "+" goes on with the next line.
    void reactionUndoingTheChange()
    {
        QList<bool> undone;
        connect(m_list.get(), &CheckListBox::stateChange, this, [&](int index) {
            if (index % 2 == 0)
                undone.append(m_list->setChecked(index, false));
        });
        QTest::keyClick(m_list.get(), Qt::Key_Plus);
        QCOMPARE(m_reports, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(undone, (QList<bool>{true, true}));
        QCOMPARE(checkedLines(*m_list), (QList<int>{1, 3}));
    }

    void settingTextRemovesTheMarkSilently()
    {
        m_list->setChecked(1, true);
        m_reports.clear();
        m_list->setLineText(1, QStringLiteral("renamed"));
        m_list->setLineText(2, QStringLiteral("other"));
        QCOMPARE(m_reports, QList<int>{});
        QCOMPARE(m_list->item(1)->text(), QStringLiteral("renamed"));
        QVERIFY(!m_list->isChecked(1));

        // The silent removal is remembered: checking again is a real change.
        QVERIFY(m_list->setChecked(1, true));
    }

    void linesAreThirteenPixelsHigh()
    {
        QCOMPARE(m_list->visualItemRect(m_list->item(0)).height(), 13);
        QCOMPARE(m_list->visualItemRect(m_list->item(1)).top(),
                 m_list->visualItemRect(m_list->item(0)).top() + 13);
    }

    // An empty line reads as the slot it is; a line with text reads as its text.
    void emptyLinesReadAsEmptySlots()
    {
        m_list->addLine(QString());
        m_list->setLineText(1, QString());
        QCOMPARE(m_list->item(1)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Empty slot 2"));
        QCOMPARE(m_list->item(LineCount)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Empty slot %1").arg(LineCount + 1));
        m_list->setLineText(1, QStringLiteral("named"));
        QVERIFY(!m_list->item(1)->data(Qt::AccessibleTextRole).isValid());
        QCOMPARE(m_list->item(0)->data(Qt::AccessibleTextRole), QVariant());
    }

    // The current line holds the focus while the list has it, and the list then leaves it to
    // that line; once the focus is elsewhere no line claims it.
    void onlyTheFocusedLineHoldsTheFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* list = new CheckListBox;
        list->setAccessibleName(QStringLiteral("list"));
        list->addLine(QStringLiteral("first"));
        list->addLine(QString());
        auto* field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("field"));
        layout->addWidget(list);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&window);
        list->setCurrentRow(1);
        field->setFocus();
        QCOMPARE(focusedObjects(tree), QStringList{"field"});

        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedObjects(tree), QStringList{"Empty slot 2"});
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->focusChild()->text(QAccessible::Name),
                 QStringLiteral("Empty slot 2"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(focusedObjects(tree), QStringList{"first"});

        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedObjects(tree), QStringList{"field"});
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->focusChild(), nullptr);
    }

    void keysAskForTheContextMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("requests");
        QTest::newRow("Shift+F10")
            << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
        QTest::newRow("F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << 0;
        // The Menu key is the platform's to turn into a context menu event (the X11 platform does,
        // the end-to-end story presses it there); offscreen it must not be doubled by the list.
        QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << 0;
    }

    // A key asks once for the menu, at the current line.
    void keysAskForTheContextMenu()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, requests);
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        m_list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        QSignalSpy asked(m_list.get(), &QWidget::customContextMenuRequested);
        QTest::keyClick(m_list->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), requests);
        if (requests > 0) {
            const QPoint at = asked.first().first().toPoint();
            QVERIFY2(m_list->visualItemRect(m_list->item(2)).contains(at),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        }
    }

private:
    std::unique_ptr<CheckListBox> m_list;
    QList<int> m_reports;
};

QTEST_MAIN(CheckListBoxTest)
#include "tst_checklistbox.moc"
