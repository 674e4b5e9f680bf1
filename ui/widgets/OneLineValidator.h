// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QValidator>

// Keeps a single-line field on one line: every line break typed or pasted into it (LF, CR or
// CR LF) becomes a space. QLineEdit shows a line break as a blank but keeps it in its text,
// where it would end a settings value early.
class OneLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
