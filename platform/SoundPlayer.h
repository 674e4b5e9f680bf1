// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

#include <QString>

// What the firing asks of the sound player. The player itself (MediaPlayer) lives in a library
// of its own, so that the core does not link the media system.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    virtual void setFileName(const QString& fileName) = 0;
    // Gives false when a close or another open took the player over while it loaded.
    virtual Task<bool> open() = 0;
    virtual void play() = 0;
    virtual void close() = 0;
};
