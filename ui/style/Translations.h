// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

class QCoreApplication;

// Installs the translations of the first of the message languages (messageLanguages) that the
// tool has a catalogue for: the tool's and Qt's own, so that message-box buttons and the file
// dialog speak it too. Where English or C comes first nothing is installed and every text stays
// as designed.
void installTranslators(QCoreApplication& application, const QStringList& languages);

// A designed text in the tool's catalogue of the language installTranslators would choose; empty
// where there is none or the catalogue lacks the text. For what has no application to install
// a catalogue into: the answer to --help, the build's own steps.
QString translation(const QStringList& languages, const char* context, const char* text);

// The languages the tool has a catalogue for, as the catalogues are named ("de").
QStringList catalogueLanguages();
