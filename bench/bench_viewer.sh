#!/usr/bin/env bash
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
echo "log viewer, $where:"
echo "  1,000,000 lines ($(($(stat -c %s "$root/viewer-1m.log") / 1000000)) MB):"
"$bench" compare "$root/viewer-1m.log" "$runs" | sed 's/^/    /'
echo "  20,000,000 lines ($(($(stat -c %s "$root/viewer-1g.log") / 1000000)) MB):"
"$bench" open "$root/viewer-1g.log" | sed 's/^/    /'
