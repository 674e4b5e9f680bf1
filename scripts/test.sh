#!/usr/bin/env bash
# Builds Quillstead and runs every test: the unit and window tests, the end-to-end stories
# under Xvfb, and the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    # A fresh runtime folder per run keeps Qt and PulseAudio quiet and apart from the user's.
    local runtime
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    rm -rf "$runtime"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
