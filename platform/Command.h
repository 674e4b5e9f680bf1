#pragma once

#include <QString>

// Starts a command line as a process of its own and does not wait for it. The first word names
// the program, looked for on PATH unless it holds a folder; double quotes group a word with
// spaces. No shell reads the line, so its syntax ($(...), ;, |, >) reaches the program as text.
// Each word reaches the program as the bytes it was read from (toRaw). The process runs in a
// session of its own with standard input, output and error as the tool's and no other
// descriptor. Returns whether the process started.
bool startCommand(const QString& commandLine);
