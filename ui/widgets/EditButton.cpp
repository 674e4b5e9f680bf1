// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/EditButton.h"

#include "platform/DroppedFile.h"
#include "ui/widgets/OneLineValidator.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyle>
#include <QToolButton>

EditButton::EditButton(const QIcon& picture, QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setIcon(picture);
    m_button->setIconSize(picture.availableSizes().value(0));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAccessibleName(tr("Select file"));
    // The button takes no focus; Alt+Down in the field is the keyboard's way to it.
    m_button->setToolTip(
        tr("Select file (%1)")
            .arg(QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)));
    setTextMargins(0, 0, ButtonWidth, 0);
    setValidator(new OneLineValidator(this));
    connect(m_button, &QToolButton::clicked, this, &EditButton::buttonClick);
}

void EditButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        Q_EMIT buttonClick();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditButton::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A dialog, a menu or another application taking the focus is no leaving of the field.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT exited();
}

void EditButton::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    m_button->setGeometry(width() - frame - ButtonWidth, frame, ButtonWidth, height() - 2 * frame);
}

QString EditButton::takeFile(QDropEvent* event) const
{
    // A move would tell the file manager to remove the file once the name is taken.
    const QString path = event->possibleActions().testFlag(Qt::CopyAction)
                             ? droppedFile(*event->mimeData())
                             : QString();
    if (path.isEmpty()) {
        event->ignore();
    } else {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    return path;
}

void EditButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_takesDroppedFiles)
        takeFile(event);
    else
        QLineEdit::dragEnterEvent(event);
}

void EditButton::dragMoveEvent(QDragMoveEvent* event)
{
    // The move's answer sets the cursor; QLineEdit's own would take text, and a proposed move.
    if (m_takesDroppedFiles)
        takeFile(event);
    else
        QLineEdit::dragMoveEvent(event);
}

void EditButton::dropEvent(QDropEvent* event)
{
    if (!m_takesDroppedFiles) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString path = takeFile(event);
    if (!path.isEmpty())
        Q_EMIT fileDropped(path);
}
