// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property ends the run; libFuzzer then saves the input that broke it.
inline void fuzzCheck(bool holds, const char* property, const QByteArray& detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.constData());
    std::abort();
}

inline QByteArray quoted(const QString& text)
{
    return '"' + text.toUtf8() + '"';
}
