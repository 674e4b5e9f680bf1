// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/SpinEditAccessible.h"

#include "ui/widgets/OwnAccessible.h"
#include "ui/widgets/SpinEdit.h"

#include <QAccessibleWidget>
#include <QKeySequence>

namespace {

// Text that is no whole number has no value.
QVariant valueOf(const SpinEdit* edit)
{
    // The flag is also false for digits beyond qint64, so they too give an empty QVariant.
    bool isNumber = false;
    const qint64 value = edit->text().toLongLong(&isNumber);
    return isNumber ? QVariant(value) : QVariant();
}

// Answers for the edit through the value, text and editable text interfaces besides the plain
// widget one. It keeps no state of its own: answers are read from the edit when asked, and changes
// go through the edit's own setters and stepBy, so what is spoken cannot differ from what the
// field holds.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit SpinEditAccessible(SpinEdit* edit)
        : QAccessibleWidget(edit, QAccessible::SpinBox)
    {
    }

    // The cast holds because the constructor takes nothing but a SpinEdit.
    SpinEdit* edit() const { return static_cast<SpinEdit*>(widget()); }

    // Qt reaches the further interfaces through this call. Each base lies at its own address
    // inside the object, so the pointer must be cast to the very type asked for before it becomes
    // a void*; returning plain `this` would hand out the wrong base.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is read as the raw text, so a lone "-" is still spoken although currentValue
        // has no number for it.
        return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // These four answers must agree. The arrow buttons are child widgets, which QAccessibleWidget
    // would otherwise list as objects.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QVariant currentValue() const override { return valueOf(edit()); }
    void setCurrentValue(const QVariant& value) override
    {
        // A value that does not convert becomes 0. The new text raises textChanged, which
        // announces the value.
        edit()->setText(QString::number(value.toLongLong()));
    }
    QVariant maximumValue() const override { return QVariant(SpinEdit::Highest); }
    QVariant minimumValue() const override { return QVariant(SpinEdit::Lowest); }
    QVariant minimumStepSize() const override { return QVariant(1); }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& actionName) override
    {
        // Steps by the same method as the buttons and keys, so the limits hold here too.
        if (actionName == increaseAction())
            edit()->stepBy(1);
        else if (actionName == decreaseAction())
            edit()->stepBy(-1);
        else
            QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
        if (actionName == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, number 0; for other numbers both offsets stay 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // With room for one selection only, adding one replaces the one there was.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 2 and 5 become start 2, length 3.
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is not included: 1 to 3 of "1234" gives "23".
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    // Measured from the caret, the one place the field tells: the text is one line of digits
    // and signs.
    QRect characterRect(int offset) const override
    {
        const QString text = edit()->text();
        // The offset just behind the last character is a place for the caret but has no character
        // to measure.
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics = edit()->fontMetrics();
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretAt = edit()->cursorPosition();
        // With the caret at 3, offset 5 lies to the right by the width of characters 3 and 4, and
        // offset 1 to the left by that of characters 1 and 2.
        const int x =
            caret.center().x() +
            (offset >= caretAt ? metrics.horizontalAdvance(text.mid(caretAt, offset - caretAt))
                               : -metrics.horizontalAdvance(text.mid(offset, caretAt - offset)));
        // Screen readers count in screen coordinates, the caret rectangle in the field's own.
        return {edit()->mapToGlobal(QPoint(x, caret.top())),
                QSize(metrics.horizontalAdvance(text.at(offset)), caret.height())};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    // A line edit scrolls to keep its cursor in view, so the cursor has to move along.
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // Deleting and inserting end here as well: replacing 1 to 3 of "12345" with "9" gives
        // "1945". Since setText writes the whole line, the cursor goes to the end, the selection
        // and undo history are lost, and the key filter of SpinEdit is not asked.
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }
};

} // namespace

void makeAccessible(SpinEdit* edit)
{
    useOwnAccessible<SpinEditAccessible>(edit);
    // Hangs on textChanged so that typing, stepping and changes by code are all announced. The
    // edit is also the connection's context, so the lambda cannot outlive the pointer it holds.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent changed(edit, valueOf(edit));
        QAccessible::updateAccessibility(&changed);
    });
}
