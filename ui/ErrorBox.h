#pragma once

#include <QString>

// The application's error report as the user sees it: a message box captioned with the
// application title, an error icon, one OK button and the text shown as plain text.
void showErrorBox(const QString& text);
