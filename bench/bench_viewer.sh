#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The log viewer on a private Xvfb: a log of 1,000,000 lines (51 MB) to the painted window beside
# a plain QListView over a QStringListModel of the same file, the memory kept after the viewer
# closes, then a log of 1 GB to the painted window with the process's peak memory.
# Usage: bench/bench_viewer.sh BENCH_BUILD_DIR [--runs N] [--root DIR] [--offscreen]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BENCH_BUILD_DIR [--runs N] [--root DIR] [--offscreen]}" && pwd)
shift
runs=5
root=/tmp/quillstead-bench
offscreen=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --offscreen) offscreen=1; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
cmake --build "$build" --target bench_viewer >/dev/null
source "$here/../tests/e2e/lib.sh" "$build/quillstead"
bench=$build/bench/bench_viewer

# The logs are made once and kept, like the folders of the file check.
mkdir -p "$root"
[ -s "$root/viewer-1m.log" ] || "$bench" make "$root/viewer-1m.log" 1000000
[ -s "$root/viewer-1g.log" ] || "$bench" make "$root/viewer-1g.log" 20000000
if [ -n "$offscreen" ]; then
    export QT_QPA_PLATFORM=offscreen
    where=offscreen
else
    start_xvfb
    where="Xvfb $DISPLAY"
fi
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mb() { echo $((($1 + 512) / 1024)); }

# Turn about, each opening in a fresh process.
million=$root/viewer-1m.log
: >"$WORK/viewer" >"$WORK/plain"
for run in $(seq "$runs"); do
    "$bench" viewer "$million" >>"$WORK/viewer"
    "$bench" plain "$million" uniform >>"$WORK/plain"
done
viewer_ms=$(cut -d' ' -f1 "$WORK/viewer" | median)
plain_ms=$(median <"$WORK/plain")
defaults_ms=$("$bench" plain "$million" defaults)
# The memory left after closing, against that before the opening, in the run with the most.
kept_kb=$(awk '{ print $3 - $2 }' "$WORK/viewer" | sort -n | tail -n 1)
read -r big_ms big_before big_after big_peak < <("$bench" viewer "$root/viewer-1g.log")

echo "log viewer, $where, medians of $runs openings, each in a fresh process:"
echo "  1,000,000 lines ($(($(stat -c %s "$million") / 1000000)) MB): viewer $viewer_ms ms," \
     "plain QListView (uniform item sizes) $plain_ms ms:" \
     "ratio $(awk -v a="$viewer_ms" -v b="$plain_ms" 'BEGIN { printf "%.2f", a / b }')"
echo "    plain QListView with its default settings: $defaults_ms ms (one opening)"
echo "    resident after the viewer closed: at most $kept_kb kB more than before it opened"
echo "  20,000,000 lines ($(($(stat -c %s "$root/viewer-1g.log") / 1000000)) MB): viewer" \
     "$big_ms ms, peak resident $(mb "$big_peak") MB ($(mb "$big_before") MB before the" \
     "opening, $(mb "$big_after") MB after the closing)"
