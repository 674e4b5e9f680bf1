#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# Inside a Wayland compositor (weston, headless, with XWayland): with both Wayland and X11 there
# and no choice made, the tool runs on X11 through XWayland and its main window shows centred, as
# on X11; the commands it starts inherit neither that choice nor the launcher's token. The
# user's QT_QPA_PLATFORM and -platform win, and with Wayland alone Qt's own pick runs: the
# window shows all the same. A second start finds the tool on Wayland too. A start writes nothing
# on standard error.
source "$(dirname "$0")/lib.sh"
# Qt's Wayland platform loads Mesa, which is built without frame pointers and is unloaded again
# at exit: only the slow unwinder can name it in a leak report (see tests/lsan.supp).
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0

unset DISPLAY
export WAYLAND_DISPLAY=quillstead-test
"${WITH_STORY[@]}" weston --backend=headless-backend.so --xwayland --debug --socket="$WAYLAND_DISPLAY" \
    --log="$WORK/weston.log" >"$WORK/weston.out" 2>&1 &
pids+=($!)
wait_until 20 file_has 'xserver listening on display' "$WORK/weston.log" ||
    fail "weston did not start: $(cat "$WORK/weston.out" "$WORK/weston.log")"
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log")

# The compositor's view of the top-level window titled Quillstead: "x1 y1 x2 y2 output-width
# output-height", empty while it has none.
view() {
    timeout 5 weston-debug scene-graph 2>/dev/null | awk '
        /mode: [0-9]+x[0-9]+/ { split($2, m, "[x@]"); w = m[1]; h = m[2] }
        /top-level window .Quillstead./ { found = 1; next }
        found && /position:/ { gsub(/[(),]/, " "); print $2, $3, $5, $6, w, h; found = 0 }' |
        sed -n 1p
}
has_view() {
    [ -n "$(view)" ]
}
# The Qt platform plugin the tool's process has loaded.
platform_of() {
    sed -n 's|.*/platforms/libq\(.*\)\.so$|\1|p' "/proc/$1/maps" | sed -n 1p
}
stop_app() {
    kill "$APP_PID"
    wait_for_exit 10
    wait_until 10 not has_view || fail "the window stayed after the tool ended"
}

# Both there, no choice: X11. An event fires at once and starts a command that writes its
# environment.
{
    echo "0|Keeper|1|$WORK/*.none|0||60|0|1|"
    echo "1|Env|1|$WORK/*.none|1|sh -c \"env > $WORK/env.txt\"|0|0|0|"
} | write_settings "$WORK/events.log"
DISPLAY=$xwayland XDG_ACTIVATION_TOKEN=launcher-token start_app
wait_until 30 has_view || fail "no window in the compositor: $(cat "$WORK/app.log")"
[ "$(platform_of "$APP_PID")" = xcb ] || fail "the tool runs on $(platform_of "$APP_PID")"
[ -n "$(DISPLAY=$xwayland window_id Quillstead)" ] || fail "the window is not on XWayland"
read -r x1 y1 x2 y2 width height <<<"$(view)"
# Centred, give or take the compositor's frame around it.
dx=$(((x1 + x2) - width)) dy=$(((y1 + y2) - height))
[ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 60 ] ||
    fail "the window is at ($x1,$y1)-($x2,$y2) on a ${width}x$height output"
wait_until 20 test -s "$WORK/env.txt" || fail "the event's command did not run"
[ ! -s "$WORK/app.log" ] || fail "on XWayland it wrote: $(cat "$WORK/app.log")"
grep -q '^QT_QPA_PLATFORM=' "$WORK/env.txt" && fail "the command inherited $(grep QT_QPA "$WORK/env.txt")"
grep -q '^XDG_ACTIVATION_TOKEN=' "$WORK/env.txt" && fail "the command inherited the launcher's token"
grep -qx "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "$WORK/env.txt" || fail "the command lost WAYLAND_DISPLAY"
stop_app
write_settings "$WORK/events.log" </dev/null

# The user's choice wins: by variable, and by Qt's own option.
QT_QPA_PLATFORM=wayland DISPLAY=$xwayland start_app
wait_until 30 has_view || fail "no Wayland window: $(cat "$WORK/app.log")"
[ "$(platform_of "$APP_PID")" = wayland-generic ] || fail "QT_QPA_PLATFORM=wayland ran on $(platform_of "$APP_PID")"
# A second start hands its activation token to the Wayland tool and ends.
status=0
XDG_ACTIVATION_TOKEN=launcher-token timeout 20 "$QUILLSTEAD" >"$WORK/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a second start ended with status $status: $(cat "$WORK/second.log")"
kill -0 "$APP_PID" || fail "the Wayland tool ended at the second start: $(cat "$WORK/app.log")"
[ "$(timeout 5 weston-debug scene-graph 2>/dev/null | grep -c "top-level window 'Quillstead'")" -eq 1 ] ||
    fail "a second window showed"
stop_app
(cd "$WORK" && DISPLAY=$xwayland exec "${WITH_STORY[@]}" "$QUILLSTEAD" -platform wayland) >"$WORK/app.log" 2>&1 &
APP_PID=$!
pids+=($APP_PID)
wait_until 30 has_view || fail "no Wayland window: $(cat "$WORK/app.log")"
[ "$(platform_of "$APP_PID")" = wayland-generic ] || fail "-platform wayland ran on $(platform_of "$APP_PID")"
stop_app

# Wayland alone: Qt's pick.
start_app
wait_until 30 has_view || fail "no window with Wayland alone: $(cat "$WORK/app.log")"
[ "$(platform_of "$APP_PID")" = wayland-generic ] || fail "with Wayland alone it ran on $(platform_of "$APP_PID")"
stop_app
# Without a notification area or a sound server, a start has nothing to say.
[ ! -s "$WORK/app.log" ] || fail "with Wayland alone it wrote: $(cat "$WORK/app.log")"
echo "PASS"
