// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/OneLineValidator.h"

QValidator::State OneLineValidator::validate(QString& input, int& position) const
{
    if (!input.contains(QLatin1Char('\n')) && !input.contains(QLatin1Char('\r')))
        return Acceptable;
    QString text;
    text.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == QLatin1Char('\r') && i + 1 < input.size() && input[i + 1] == QLatin1Char('\n')) {
            // The pair becomes one space; the cursor moves back by the character dropped.
            if (i + 1 < position)
                --position;
            ++i;
        }
        text += c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QChar(u' ') : c;
    }
    input = text;
    return Acceptable;
}
