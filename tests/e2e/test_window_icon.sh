#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The main window carries the application's icon, pixel for pixel the picture kept for the
# desktop theme (and the tray shows): 32 x 32, with a 64 x 64 rendering beside it.
source "$(dirname "$0")/lib.sh"

theme_icon=$(dirname "$0")/../../app/icons/32x32/apps/quillstead.png
[ -f "$theme_icon" ] || fail "no theme icon at $theme_icon"

start_xvfb
start_app
id=$(wait_for_window Quillstead 20)
# The sizes of the window's icons; the property may come a moment after the window shows, and
# until it does grep finds nothing, which under pipefail must not end the story unexplained.
icon_sizes() {
    xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true
}
has_both_icons() {
    [ "$(icon_sizes)" = "Icon (32 x 32) Icon (64 x 64) " ]
}
wait_until 10 has_both_icons || fail "window icons: $(icon_sizes)"

# The property as numbers: width, height, then one ARGB value a pixel, row by row. awk reads to
# the end: head would close the pipe early and sed would die of SIGPIPE under pipefail.
xprop -id "$id" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/, /\n/g' |
    awk -v n=$((2 + 32 * 32)) 'NR <= n' >"$WORK/window.txt"
{
    echo 32
    echo 32
    convert "$theme_icon" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
} >"$WORK/theme.txt"
cmp -s "$WORK/window.txt" "$WORK/theme.txt" || fail "the window's icon is not the theme's picture"

xdotool windowfocus --sync "$id" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
