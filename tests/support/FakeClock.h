// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Clock.h"

// A clock that stands still until a test moves it.
class FakeClock : public Clock
{
public:
    qint64 now = 1000;

    qint64 nowMs() const override { return now; }
    void advance(qint64 ms) { now += ms; }
};
