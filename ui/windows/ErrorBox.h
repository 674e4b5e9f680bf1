// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The application's error report as the user sees it: a message box captioned with the
// application title, an error icon, one OK button and the text shown as plain text, shown
// modally without holding the tool up. While a box shows a text, the same text again opens no
// second box: a fault that recurs at every tick would bury the windows in boxes. Closing the
// box tells the report that the user has dismissed the text (reportDismissed).
void showErrorBox(const QString& text);
