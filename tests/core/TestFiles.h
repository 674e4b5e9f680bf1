#pragma once

#include "model/Error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// The message of the Error that the operation raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

// Writes a file's bytes as a hand-edited or foreign file would hold them.
inline bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
