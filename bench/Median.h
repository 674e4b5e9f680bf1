#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The median of runs timed calls of step, after one untimed call to warm the caches; prepare
// runs untimed before each call.
inline double medianMs(
    int runs, const std::function<void()>& step, const std::function<void()>& prepare = [] {})
{
    prepare();
    step();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
