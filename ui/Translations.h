// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

class QCoreApplication;

// Installs the translations of the first of the message languages (messageLanguages) that the
// tool has a catalogue for: the tool's and Qt's own, so that message-box buttons and the file
// dialog speak it too. Where English or C comes first nothing is installed and every text stays
// as designed.
void installTranslators(QCoreApplication& application, const QStringList& languages);
