#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The main window on a real X server: its size and place, no maximise button, a label that
# turns blue under the pointer, a screenshot that shows the window with its pictures, captions
# underlined only while Alt is held, and all of it larger for a larger desktop font.
# SCREENSHOT=file.png keeps the screenshot, LARGE_SCREENSHOT=file.png the larger one.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_app
id=$(wait_for_window Quillstead)

# No window manager here: the window is the menu bar and the client area, 530 x 305; a frame of
# 4-pixel borders and a 19-pixel caption makes the designed 538 x 332 around it.
geometry=$(xdotool getwindowgeometry "$id")
grep -q "Geometry: 530x305" <<<"$geometry" || fail "window size: $geometry"
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
left=$(((screen_w - 1) / 2 - 538 / 2))
top=$(((screen_h - 1) / 2 - 332 / 2))
grep -q "Position: $left,$top " <<<"$geometry" || fail "not centred at $left,$top: $geometry"

# _MOTIF_WM_HINTS: flags, functions, decorations. Maximise is function bit 16, decoration bit 64.
read -r _ functions decorations _ < <(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
(( (functions & 16) == 0 && (decorations & 64) == 0 && (decorations & 1) == 0 )) ||
    fail "the window offers maximising: $functions $decorations"

# Crops the window ($1) or a part of it ($2: WxH+X+Y inside the window) from the screen.
shoot() {
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "530x305+$left+$top" +repage "$1"
    [ -z "${2:-}" ] || convert "$1" -crop "$2" +repage "$1"
}
has_colour() {
    convert "$1" -format %c histogram:info:- | grep -i "$2" >/dev/null
}
# Whether the picture $1 holds text pixels of the colour $2 (blue or black), antialiasing allowed.
has_ink() {
    convert "$1" -format %c histogram:info:- | sed -n 's/^ *[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk -v ink="$2" '
            ink == "blue" && $1 < 80 && $2 < 80 && $3 > 200 { found = 1 }
            ink == "black" && $1 < 60 && $2 < 60 && $3 < 60 { found = 1 }
            END { exit !found }'
}

# "Period (m.)" sits at 8,140 in the editor panel, which starts at 232,4 below the menu bar.
label="70x13+240+163"
label_is_blue() {
    shoot "$WORK/hovered.png" "$label" && has_ink "$WORK/hovered.png" blue
}
label_is_black() {
    shoot "$WORK/left.png" "$label" && ! has_ink "$WORK/left.png" blue &&
        has_ink "$WORK/left.png" black
}
xdotool mousemove $((left + 250)) $((top + 169))
wait_until 10 label_is_blue || fail "the label under the pointer is not blue"
xdotool mousemove 1 1
wait_until 10 label_is_black || fail "the label is not black again after the pointer left"

shoot "$WORK/window.png"
[ -z "${SCREENSHOT:-}" ] || cp "$WORK/window.png" "$SCREENSHOT"
colours=$(convert "$WORK/window.png" -format %k info:)
[ "$colours" -gt 20 ] || fail "the window looks blank ($colours colours)"
# The diskette, the stop sign and the open folder.
for colour in '#004080' '#C00000' '#C0A000'; do
    has_colour "$WORK/window.png" "$colour" || fail "no picture in $colour on the window"
done
# "Event &name" at 8,16 in the editor panel: plain, its n underlined while Alt is held, plain
# again once Alt is let go.
label="70x13+240+39"
shoot "$WORK/plain.png" "$label"
underlined() {
    shoot "$WORK/alt.png" "$label" &&
        ! compare -metric AE "$WORK/plain.png" "$WORK/alt.png" null: 2>/dev/null
}
plain_again() {
    shoot "$WORK/after.png" "$label" && compare -metric AE "$WORK/plain.png" "$WORK/after.png" null: 2>/dev/null
}
xdotool windowfocus --sync "$id" keydown alt
wait_until 10 underlined || fail "no underline while Alt is held"
# The pixels that changed: one line, under one letter about 6 pixels wide.
read -r line_w line_h < <(compare "$WORK/plain.png" "$WORK/alt.png" -compose src -highlight-color black \
    -lowlight-color white miff:- 2>/dev/null | convert - -trim -format '%w %h\n' info:)
((line_h <= 2 && line_w >= 5 && line_w <= 7)) || fail "Alt changed a ${line_w}x$line_h area, not an underline"
xdotool keyup alt
wait_until 10 plain_again || fail "the underline stayed after Alt was let go"

# A desktop that asks for a 12-point general font (Plasma's settings, read by Qt's own theme for
# them): everything is 1.2 times the design, still centred as designed.
xdotool key --clearmodifiers ctrl+q
wait_for_exit 20
mkdir -p "$WORK/desktop"
printf '[General]\nfont=DejaVu Sans,12,-1,5,50,0,0,0,0,0\n' >"$WORK/desktop/kdeglobals"
XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_DIRS=$WORK/desktop start_app
large=$(wait_for_window Quillstead)
large_geometry=$(xdotool getwindowgeometry "$large")
grep -q "Geometry: 636x366" <<<"$large_geometry" || fail "window size at 12 points: $large_geometry"
# Qt works in the screen's size divided by 1.2 and shows the result 1.2 times as large.
read -r left top < <(awk -v w="$screen_w" -v h="$screen_h" 'function round(x) { return int(x + 0.5) }
    BEGIN { lw = round(w / 1.2); lh = round(h / 1.2)
            print round((int((lw - 1) / 2) - 269) * 1.2), round((int((lh - 1) / 2) - 166) * 1.2) }')
grep -q "Position: $left,$top " <<<"$large_geometry" || fail "not centred at $left,$top: $large_geometry"
import -window root "$WORK/screen.png"
convert "$WORK/screen.png" -crop "636x366+$left+$top" +repage "$WORK/large.png"
[ -z "${LARGE_SCREENSHOT:-}" ] || cp "$WORK/large.png" "$LARGE_SCREENSHOT"
[ "$(convert "$WORK/large.png" -format %k info:)" -gt 20 ] || fail "the larger window looks blank"

echo "main window: $geometry; at 12 points: $large_geometry"
