// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <exception>

// Every error the tool raises: caught at handler boundaries and shown by the error report.
class Error : public std::exception
{
public:
    explicit Error(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // The step of repeated work the error comes from (a firing's log write), named as it passes
    // the step's boundary; empty for an error of something the user did. See reportError.
    const QString& step() const { return m_step; }
    void setStep(QString step) { m_step = std::move(step); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_step;
};

// An index outside a list, the event slots or the timer handles.
inline Error listIndexError(int index)
{
    return Error(QCoreApplication::translate("Error", "List index out of bounds (%1)").arg(index));
}
