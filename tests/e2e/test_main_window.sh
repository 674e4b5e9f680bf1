#!/usr/bin/env bash
# The main window on a real X server: its size and place, no maximise button, a label that
# turns blue under the pointer, and a screenshot that shows the window with its pictures.
# SCREENSHOT=file.png keeps the screenshot.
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
echo "main window: $geometry"
