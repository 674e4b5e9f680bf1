// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QLineEdit;

// A value of the settings file is as long as the file makes it, millions of characters after a
// hand edit. A one-line widget lays out every character it is given (tens of bytes each) and
// could show only a few dozen of them anyway, so widgets are given the value's beginning: as
// many characters as a QLineEdit holds.
constexpr qsizetype ShownLength = 32767;

// The text itself when it is at most ShownLength characters long, else its beginning of that
// length, one shorter where the cut would part a surrogate pair.
QString shownPart(const QString& text);

// A value edited in a line edit that shows its beginning only: the value stays whole for as long
// as the edit shows that beginning unchanged. Any change, typed, picked or dropped, makes the
// edit's text the value.
class ShownValue
{
public:
    void show(QLineEdit* edit, const QString& value);
    QString value(const QLineEdit* edit) const;
    // Forgets the whole value, as when the edit is emptied.
    void clear() { m_whole.clear(); }

private:
    QString m_whole; // null while the edit holds the whole value
};
