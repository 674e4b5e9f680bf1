#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later

# An absence event watches a share whose server has gone: opening its folder fails with an
# input/output error, as through GVfs. The event fires as designed, the file counting as absent,
# and the tray's item on a D-Bus panel names the event and the error meanwhile. Once the folder
# lists again, the hint says only the armed events and the event no longer fires.
source "$(dirname "$0")/lib.sh"

need_fuse
touch "$WORK/gone" "$WORK/listings"
serve_share --entries 20 --count "$WORK/listings" --fail-opendir "$WORK/gone"
mkdir -p "$WORK/logs"
# The keeper's period of a minute keeps the ticks coming.
write_settings "$WORK/logs/events.log" <<EVENTS
0|Share watch|1|$SHARE/e0001|1||0|0|1|
8|Keeper|1|$WORK/never|0||1|0|1|
EVENTS
listings() { wc -l <"$WORK/listings"; }
listed_since() { [ "$(listings)" -ge "$1" ]; }
fired() { grep -c ',Share watch,Not found e0001' "$WORK/logs/events.log" 2>/dev/null || true; }
fired_thrice() { [ "$(fired)" -ge 3 ]; }
property() { sni_property "$(sni_item)" "$1"; }
tooltip_says() { property ToolTip | grep -F -e "$1"; }
status_is() { property Status | grep -w -e "$1"; }

start_xvfb
start_session_bus
start_sni_host
start_app
main=$(wait_for_main_window)
wait_until 10 test -n "$(sni_item)" || fail "the icon did not register with the D-Bus tray"
wait_until 20 fired_thrice || fail "the absence event did not fire while the share was gone"
tooltip_says "cannot read the folder of event 1: Input/output error." >/dev/null ||
    fail "the tooltip does not name the event and the error: $(property ToolTip)"
status_is NeedsAttention >/dev/null || fail "the item's status: $(property Status)"

rm "$WORK/gone"
wait_until 10 status_is Active || fail "the share lists again, but the status: $(property Status)"
tooltip_says "cannot read" >/dev/null && fail "the share lists again, but: $(property ToolTip)"
before=$(fired)
seen=$(listings)
wait_until 20 listed_since $((seen + 5)) || fail "the checks did not go on"
[ "$(fired)" -eq "$before" ] || fail "the event fired although the share lists the file"

xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
wait_for_exit 20
echo PASS
