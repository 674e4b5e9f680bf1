#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a window test (the program, then its arguments) on a private X server whose desktop asks
# for a general font of 12 points, as Plasma's settings do, read by Qt's own theme for it. The
# usual size is 10 points, so the test expects the windows drawn 1.2 times as large.
set -euo pipefail
work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
points=12
printf '[General]\nfont=DejaVu Sans,%s,-1,5,50,0,0,0,0,0\n' "$points" >"$work/kdeglobals"
# The server picks a free display itself and writes its number, so parallel runs never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
server=$!
for ((tries = 0; tries < 100; tries++)); do
    [ ! -s "$work/display" ] || break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
unset QT_QPA_PLATFORM
DISPLAY=":$(sed -n 1p "$work/display")" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_DIRS="$work" \
    DESKTOP_FONT_POINTS=$points EXPECTED_DESIGN_SCALE=1.2 "$@" -platform xcb
