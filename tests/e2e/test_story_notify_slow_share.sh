#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# The notification window over a slow share: an absence event on a share whose every listing
# takes 3 seconds fires at each check and notifies. Its first firing opens the notification
# window; while that window stays open the checks go on, each adding a log line and a line in
# the window, and the tray menu still opens, its Exit ending the tool with status 0.
source "$(dirname "$0")/lib.sh"
need_fuse

# Period 0 is checked at every tick while another armed event has a positive period.
write_settings "$WORK/events.log" <<EVENTS
0|Slow share|1|$SHARE/missing-*.txt|1||0|1|1|
3|Keeper|1|$WORK/never-there|0||60|0|1|
EVENTS

start_xvfb
# The window's lines are read through the accessibility bus, as a screen reader reads them.
start_accessibility
start_tray_host
serve_share --entries 300 --delay-ms 3000 --count "$WORK/listings"
start_app
wait_for_main_window 20 >/dev/null
wait_for_tray_icon 20 >/dev/null

log_lines() {
    grep -c ',Slow share,Not found missing-\*\.txt' "$WORK/events.log" 2>/dev/null || true
}

log_lines_reach() {
    [ "$(log_lines)" -ge "$1" ]
}

# The lines the notification window shows for the event; empty when the tree cannot be read.
notified_lines() {
    /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" quillstead 5 >"$WORK/tree.txt" 2>/dev/null ||
        return 0
    awk -F '\t' '$2 == "list item" && $3 ~ / Slow share$/ &&
                 $1 ~ /^application:[^>]* > [a-z ]+:Quillstead event list >/ { n++ }
                 END { print n + 0 }' "$WORK/tree.txt"
}

notified_lines_reach() {
    local count
    count=$(notified_lines)
    [ -n "$count" ] && [ "$count" -ge "$1" ]
}

listings_begun() {
    wc -l <"$WORK/listings"
}

listings_begin_after() {
    [ "$(listings_begun)" -gt "$1" ]
}

# The first firing comes after the first 3-second listing.
wait_for_window "Quillstead event list" 30 >/dev/null
wait_until 10 notified_lines_reach 1 || fail "the notification window shows no line for the event"
logged=$(log_lines)
shown=$(notified_lines)
[ -n "$shown" ] || fail "the notification window's lines could not be read"

# Two more checks, 3 s of listing each.
wait_until 30 log_lines_reach $((logged + 2)) ||
    fail "with the notification window open, $(($(log_lines) - logged)) more log lines came in 30 s"
wait_until 10 notified_lines_reach $((shown + 2)) ||
    fail "the notification window went from $shown lines to $(notified_lines)"
windows_titled exactly 1 "Quillstead event list" || fail "the notification window did not stay open"

# Exit picked just as a listing begins: the windows go at once, well before that listing ends;
# the process, held by the listing, ends when the share answers.
open_tray_menu
listings=$(listings_begun)
wait_until 10 listings_begin_after "$listings" || fail "no further listing of the share began"
xdotool key Up Return
wait_until 2 tool_gone || fail "the window or the tray icon stayed after the tray menu's Exit"
! has_window "Quillstead event list" || fail "the notification window stayed after Exit"
expect_status_0 "$APP_PID"
echo "PASS"
