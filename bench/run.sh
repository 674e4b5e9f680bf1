#!/usr/bin/env bash
# Builds the benchmark (Release, in build-bench/) and runs it. Arguments go to the benchmark:
#   --root DIR   where the test folders live (default /tmp/quillstead-bench); kept between runs
#   --million    add the folder of 1,000,000 entries (slow to create the first time)
#   --runs N     timed runs per measurement (default 5); the median is shown
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLSTEAD_BENCH=ON -DQUILLSTEAD_TESTS=OFF >/dev/null
cmake --build build-bench --target bench_filecheck >/dev/null
exec build-bench/bench/bench_filecheck "$@"
