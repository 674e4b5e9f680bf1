// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <numbers>

// Small sound files written by the tests themselves.

// 16-bit mono PCM: a sine of the given frequency, or silence for 0.
inline bool writeWav(const QString& path, double seconds, int frequency = 0)
{
    constexpr int rate = 8000;
    const int samples = int(seconds * rate);
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples && frequency > 0; ++i) {
        const double value = 16000 * std::sin(2 * std::numbers::pi * frequency * i / rate);
        qToLittleEndian<qint16>(qint16(value), data.data() + 2 * i);
    }
    QByteArray header(44, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, header.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, header.data() + at); };
    header.replace(0, 4, "RIFF");
    put32(4, quint32(36 + data.size()));
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    header.replace(36, 4, "data");
    put32(40, quint32(data.size()));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(header + data) == header.size() + data.size();
}

// MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, mono) whose side information is all zero: each
// decodes to 1152 samples of silence.
inline bool writeSilentMp3(const QString& path, int frames)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(frame.repeated(frames)) == 417 * frames;
}
