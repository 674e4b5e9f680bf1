#pragma once

#include <QString>

// Starts a command line (a program and its arguments) as a process of its own, through no
// shell and without waiting; returns whether it started.
bool startCommand(const QString& commandLine);
