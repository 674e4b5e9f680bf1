// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMimeData;

// The file that a drop from a file manager names, as the tool's text for the bytes of its path
// (fromRaw), so that a name that is not UTF-8 reaches the disk unchanged. Empty unless the data
// names exactly one file URL of this machine: a field holds one name, and taking the first of
// several would drop the others unseen.
QString droppedFile(const QMimeData& data);
