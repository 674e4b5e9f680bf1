#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs them all:
#   the check and WriteLog over folders of 1,000, 100,000 and 1,000,000 entries, beside find and
#   bare POSIX loops (bench_filecheck; the folders are made once and kept), the start of a command
#   beside QProcess::startDetached (bench_command), then the tool beside a minimal Qt program on
#   Xvfb with a tray host: time to the shown window, idle memory and CPU, and the settings file:
#   its start-up reading and one Save beside one atomic replacement (bench_settings), the opens
#   before the window shows and the start with a 10 MB file; then how the tool answers the window
#   manager and steps its tray icon under loads (bench_responsive.sh).
# Options:
#   --root DIR   where the test folders live (default /tmp/quillstead-bench)
#   --quick      leave out the folder of 1,000,000 entries (slow to create the first time)
#   --runs N     timed runs per file-check measurement (default 5); the median is shown
#   --idle S     seconds of the idle measurement (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
filecheck=()
million=(--million)
desktop=()
responsive=()
while [ $# -gt 0 ]; do
    case $1 in
    --root) filecheck+=("$1" "$2"); responsive+=("$1" "$2"); shift 2 ;;
    --runs) filecheck+=("$1" "$2"); shift 2 ;;
    --quick) million=(); responsive+=(--quick); shift ;;
    --idle) desktop+=(--idle "$2"); shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLSTEAD_BENCH=ON -DQUILLSTEAD_TESTS=OFF >/dev/null
cmake --build build-bench --target quillstead bench_filecheck bench_command bench_settings \
      minimal_tray launch_watch desktop_probe >/dev/null
build-bench/bench/bench_filecheck ${million[@]+"${million[@]}"} ${filecheck[@]+"${filecheck[@]}"}
echo
build-bench/bench/bench_command
echo
bench/bench_desktop.sh build-bench ${desktop[@]+"${desktop[@]}"}

# The log viewer beside a plain list view, on a private Xvfb (bench/bench_viewer.sh).
echo
bench/bench_viewer.sh build-bench
echo
build-bench/bench/bench_settings
bench/bench_settings.sh build-bench
echo
bench/bench_responsive.sh build-bench ${responsive[@]+"${responsive[@]}"}
