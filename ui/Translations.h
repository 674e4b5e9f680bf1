#pragma once

#include <QLocale>

class QCoreApplication;

// Installs the translations of the locale's language: Qt's own catalogue, so that message-box
// buttons and the file dialog speak it too, and the tool's. In an English or C locale nothing is
// installed and every text stays as designed.
void installTranslators(QCoreApplication& application, const QLocale& locale = QLocale());
