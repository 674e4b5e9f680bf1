#pragma once

#include <QString>

// The application title: names the tool, captions every error report, names the settings file
// and is the fallback name of the event log.
inline const QString ApplicationTitle = QStringLiteral("Quillstead");

// Handles the window and timer messages already queued, without waiting for new ones.
void processPendingMessages();

// While the caller runs inside processPendingMessages with no event loop (a modal window) started
// since: the depth of event loops at which that pass runs. Otherwise -1.
int messagePassLevel();
