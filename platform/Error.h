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

    // What keeps failing in repeated work (the log file of the firings' writes), named as the
    // error passes the step's boundary; empty for an error of something the user did. See
    // reportError.
    const QString& cause() const { return m_cause; }
    void setCause(QString cause) { m_cause = std::move(cause); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_cause;
};

// An index outside the bounds of a list: of lines, of slots or of numbered timers alike.
inline Error listIndexError(int index)
{
    return Error(QCoreApplication::translate("Error", "List index out of bounds (%1)").arg(index));
}
