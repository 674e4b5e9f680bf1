#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Quillstead and runs every test: the unit and window tests, the end-to-end stories
# under Xvfb, the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# tests but the stories once more as Clang builds them, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# The tree is formatted as .clang-format says, or the run stops here.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# Every source file says its licence in its first lines.
unlicensed=$(git ls-files '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' .ci/run |
    while read -r file; do
        head -n 3 "$file" | grep 'SPDX-License-Identifier: GPL-3.0-or-later' >/dev/null || echo "$file"
    done)
if [ -n "$unlicensed" ]; then
    echo "No SPDX-License-Identifier line in:" $unlicensed
    exit 1
fi

# GCC 12 destroys the captures of a lambda made inside a co_await expression twice: a worker's
# step is made first, then awaited (auto step = worker.run(...); co_await step;).
awaited=$(git grep -n -E 'co_await[^;]*\.(run|post)\(' -- '*.cpp' '*.h' || true)
if [ -n "$awaited" ]; then
    echo "A worker's step awaited where it is made:"
    echo "$awaited"
    exit 1
fi

jobs=$(nproc)
# build_tree DIR CMAKE_ARGS...
build_tree() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}
# run_tests DIR EXCLUDE: EXCLUDE is a ctest regular expression, or empty. No test may hold the run
# for ever: one without a time limit of its own gets 300 s.
run_tests() {
    local dir=$1 exclude=$2
    # A fresh runtime folder per run keeps Qt and PulseAudio quiet and apart from the user's.
    local runtime result=0
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 \
        ${exclude:+-E "$exclude"} || result=$?
    rm -rf "$runtime"
    return $result
}

build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer's tree and Clang's build while the plain suite runs: the tests have to bear a
# loaded machine anyway. What runs beside something else writes into a log, shown after it.
logs=$(mktemp -d)
# A run that stops early leaves nothing running behind it.
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$logs"' EXIT
build_tree build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLSTEAD_SANITIZE=ON >"$logs/sanitize" 2>&1 &
sanitize_build=$!
CC=clang-14 CXX=clang++-14 build_tree build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$logs/clang" 2>&1 &
clang_build=$!
status=0
run_tests build "" || status=$?
wait $sanitize_build || { cat "$logs/sanitize"; exit 1; }
wait $clang_build || { cat "$logs/clang"; exit 1; }
[ $status -eq 0 ] || exit $status

# Beside the sanitizer's suite: the tests of Clang's build, but the stories and the package, which
# dpkg builds with GCC; and a short run of each fuzz target, its seeds and a few seconds of fresh
# inputs.
run_tests build-clang '^(e2e\.|install\.package$)' >"$logs/clang" 2>&1 &
clang_tests=$!
scripts/fuzz.sh 10 >"$logs/fuzz" 2>&1 &
fuzz=$!

# Every process of the suite, the tool started by the end-to-end stories included, writes its
# sanitizer reports into one folder, so a report fails the run even where no test looks at the
# exit status. Leak checking stays on; tests/lsan.supp names the few leaks inside system libraries.
reports=$(mktemp -d)
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The soak watches the tool's memory, which the sanitizer's quarantine of freed blocks swamps.
run_tests build-sanitize '^e2e\.test_soak$' || status=$?
if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "==== $(basename "$report")"
        cat "$report"
    done
    status=1
fi
rm -rf "$reports"
echo "==== Clang's build"
wait $clang_tests || status=$?
cat "$logs/clang"
echo "==== fuzz targets"
wait $fuzz || status=$?
cat "$logs/fuzz"
exit $status
