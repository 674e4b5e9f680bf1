#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer
# (in build-fuzz/) and runs each for a bounded time. The corpora grow in build-fuzz/corpus/ from
# the seeds in tests/fuzz/seeds/; an input that breaks a target is saved in build-fuzz/findings/
# and fails the run. Replay one with: build-fuzz/tests/fuzz/fuzz_NAME FILE
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLSTEAD_SANITIZE=ON -DQUILLSTEAD_FUZZ=ON -DQUILLSTEAD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name#fuzz_}")
    done
fi

export LANG=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=0
             -artifact_prefix="build-fuzz/findings/$target-")
    [ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
    seeds=()
    [ -d "tests/fuzz/seeds/$target" ] && seeds=("tests/fuzz/seeds/$target")
    echo "== $target, $seconds s"
    if "build-fuzz/tests/fuzz/fuzz_$target" "${options[@]}" "$corpus" "${seeds[@]}" \
        >"build-fuzz/$target.log" 2>&1; then
        grep -E '^Done|DONE' "build-fuzz/$target.log" | tail -n 1
    else
        grep -E -A3 'property broken|ERROR|SUMMARY' "build-fuzz/$target.log" | awk 'NR <= 20'
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]} (inputs in build-fuzz/findings/, logs in build-fuzz/*.log)"
    exit 1
fi
echo "no findings"
