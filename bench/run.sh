#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the benchmarks (Release, in build-bench/) and runs them all:
#   the check and WriteLog over folders of 1,000, 100,000 and 1,000,000 entries, beside find and
#   bare POSIX loops, the CPU of a tick of ten quiet checks beside one bare listing, and one check
#   of a folder of one entry beside a bare loop, on all CPUs and on one (bench_filecheck; the
#   folders are made once and kept); the start of a command beside QProcess::startDetached
#   (bench_command); then, on Xvfb with a tray host, the tool beside a minimal Qt program: time to
#   the shown window, idle memory, CPU and wake-ups by thread (bench_desktop.sh); the log viewer
#   (bench_viewer.sh); the settings file: its start-up reading and one Save beside one atomic
#   replacement (bench_settings), the opens before the window shows, the start with a 10 MB
#   file, and the peak memory, the drawn window and the first check with a 10 MB and a 30 MB
#   event name; how the tool answers the window manager and steps its tray icon under loads
#   (bench_responsive.sh); a Save clicked during a 10-second listing (bench_save.sh); Exit
#   from every path while a share hangs, then 20 times each while a worker thread is inside a
#   read or a write of a share, with and without a descriptor on the share below the tool's
#   sockets (bench_exit.sh), and 10 times each while the read of a 200 MiB sound is held; the
#   threads and descriptors after uncheck/check cycles on five hung shares (bench_threads.sh); the
#   time to playing and the memory of sounds from 1 MiB to 2 GiB (bench_sound.sh); and the resident
#   size over two hours of a sound at every firing of an event checked at each tick
#   (bench_soundsoak.sh).
# Options:
#   --root DIR          where the test folders live (default /tmp/quillstead-bench)
#   --quick             leave out the folder of 1,000,000 entries (slow to create the first time)
#   --runs N            timed runs per file-check measurement (default 5); the median is shown
#   --idle S            seconds of the idle measurement (default 60)
#   --before QUILLSTEAD an older build of the tool, measured beside this one by the desktop
#                       benchmarks in the same runs
set -euo pipefail
cd "$(dirname "$0")/.."
filecheck=()
million=(--million)
desktop=()
responsive=()
sound=()
tools=()
while [ $# -gt 0 ]; do
    case $1 in
    --root) filecheck+=("$1" "$2"); responsive+=("$1" "$2"); sound+=("$1" "$2"); shift 2 ;;
    --runs) filecheck+=("$1" "$2"); shift 2 ;;
    --quick) million=(); responsive+=(--quick); shift ;;
    --idle) desktop+=(--idle "$2"); shift 2 ;;
    --before) tools+=("before=$2"); shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
tools+=("now=build-bench/quillstead")
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLSTEAD_BENCH=ON -DQUILLSTEAD_TESTS=OFF >/dev/null
cmake --build build-bench --target quillstead bench_filecheck bench_command bench_settings \
      bench_viewer minimal_tray launch_watch desktop_probe request_watch >/dev/null
build-bench/bench/bench_filecheck ${million[@]+"${million[@]}"} ${filecheck[@]+"${filecheck[@]}"}
echo
build-bench/bench/bench_command
echo
bench/bench_desktop.sh build-bench ${desktop[@]+"${desktop[@]}"} "${tools[@]}"

# The log viewer beside a plain list view, on a private Xvfb (bench/bench_viewer.sh).
echo
bench/bench_viewer.sh build-bench
echo
build-bench/bench/bench_settings
bench/bench_settings.sh build-bench "${tools[@]}"
echo
bench/bench_responsive.sh build-bench ${responsive[@]+"${responsive[@]}"} "${tools[@]}"
echo
bench/bench_save.sh build-bench "${tools[@]}"
echo
bench/bench_exit.sh build-bench "${tools[@]}"
for held in "read" "read --fd3" "write" "write --fd3"; do
    echo
    # shellcheck disable=SC2086 # read or write, and --fd3
    bench/bench_exit.sh build-bench --runs 20 --timeout 3 --hold $held "${tools[@]}"
done
echo
bench/bench_exit.sh build-bench --runs 10 --timeout 3 --hold read --size 200 "${tools[@]}"
echo
bench/bench_threads.sh build-bench "${tools[@]}"
echo
bench/bench_sound.sh build-bench ${sound[@]+"${sound[@]}"} "${tools[@]}"
echo
bench/bench_soundsoak.sh build-bench "${tools[@]}"
