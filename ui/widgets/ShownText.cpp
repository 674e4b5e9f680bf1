// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/ShownText.h"

#include <QLineEdit>

// Cuts long values for display and later tells an untouched cut from an edited one by making the
// same cut again.
QString shownPart(const QString& text)
{
    if (text.size() <= ShownLength)
        return text;
    qsizetype length = ShownLength;
    // The cut falls between these two characters, so only this pair can be parted.
    if (text[length - 1].isHighSurrogate() && text[length].isLowSurrogate())
        --length;
    return text.left(length);
}

void ShownValue::show(QLineEdit* edit, const QString& value)
{
    const QString shown = shownPart(value);
    m_whole = shown.size() < value.size() ? value : QString();
    edit->setText(shown);
}

QString ShownValue::value(const QLineEdit* edit) const
{
    const QString text = edit->text();
    return !m_whole.isNull() && text == shownPart(m_whole) ? m_whole : text;
}
