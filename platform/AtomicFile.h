// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

class Error;

// The replacement of a file's whole content at once, so that a crash or a full disk leaves either
// the old content or the new one.
namespace AtomicFile {

// The file that a replacement of path writes, spelled one way however it is reached: links are
// resolved, also when the file or its folders are not there yet (the nearest folder that is there
// is resolved and the rest appended). Two paths name one file when these are equal.
QString realPath(const QString& path);

// Replaces the file's content with bytes: they go to a file beside it that reaches the disk and
// is then renamed over it, keeping its permissions; the file and its folders are made when they
// are not there. Where no file can be made beside it (a folder the user may not write), the file
// is rewritten in place, its new size reserved first. A symbolic link is written through to its
// target. Raises unableToWrite when the file cannot be written or is not a regular file; the file
// then stays as it was.
void replace(const QString& path, const QByteArray& bytes);

// Removes what replacements of path that were killed before their rename left beside the file
// (beside realPath): regular files of exactly the names a replacement gives its new content,
// nothing else. Only while no other process may replace the file.
void removeLeftovers(const QString& path);

// "Unable to write to %s" with the bare file name: what replace raises, and what its callers
// raise for a write they refuse themselves, so that the user reads one text for either.
Error unableToWrite(const QString& path);

} // namespace AtomicFile
