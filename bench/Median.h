// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <time.h>

// Wall-clock time, in milliseconds.
inline double wallNowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The process's CPU time, every thread's, in milliseconds.
inline double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The median of runs timed calls of step, after one untimed call to warm the caches; prepare
// runs untimed before each call. Wall-clock time unless another clock is given.
inline double medianMs(
    int runs, const std::function<void()>& step, const std::function<void()>& prepare = [] {},
    double (*now)() = wallNowMs)
{
    prepare();
    step();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double start = now();
        step();
        times.push_back(now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
