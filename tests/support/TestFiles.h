// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

// The message of the Error that the operation raises; empty when it raises none.
QString errorOf(const std::function<void()>& operation);

// Writes a file's bytes as a hand-edited or foreign file would hold them.
bool putFile(const QString& path, const QByteArray& bytes);

// A file's bytes; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// A file's inode number, which a replacement by rename changes; 0 when it is not there.
ino_t inodeOf(const QString& path);

// Where each descriptor this process holds leads ("/dev/null", "socket:[...]", a path).
QStringList descriptorTargets();
// How many descriptors this process holds on files at or below path.
int descriptorsOn(const QString& path);
// The threads of this process.
int threadCount();
